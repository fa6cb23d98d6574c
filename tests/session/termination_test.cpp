// The quit handling is the program's first step: even a run that ends
// because its platform cannot be chosen has it, so no kill during the rest
// of the start-up takes the default action.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "shell/session.h"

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
