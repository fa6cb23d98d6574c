// The quit handling is the program's first step: even a run that ends
// because its platform cannot be chosen has it, so no kill during the rest
// of the start-up takes the default action.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "shell/session.h"
#include "tests/shell/child_run.h"

TEST(Termination, CaughtBeforeThePlatformStarts) {
    ::setenv("SKYBRAWL_PLATFORM", "none", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(), 1);
    testing::internal::GetCapturedStderr();
    ::unsetenv("SKYBRAWL_PLATFORM");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_NE(now.sa_handler, SIG_DFL) << sig;
        std::signal(sig, SIG_DFL);
    }
}

// Memory running out while the platform starts ends the run as it does
// later on: the memory message, and exit 1.
TEST(Termination, MemoryRunningOutAsThePlatformStartsIsSaid) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
    const auto run = run_in_child([] {
        ::setenv("SKYBRAWL_PLATFORM", "headless", 1);
        memory_use_up();
        return WinMain();
    });
    ASSERT_TRUE(run);
    EXPECT_EQ(run->code, 1);
    EXPECT_EQ(run->err, "ZBL SKYBRAWL: ERROR: Not enough memory.\n");
}
