// The limit on a child's memory that the tests of memory running out stand
// on (child_run.h): it holds whatever the program's earlier tests left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tests/shell/child_run.h"

namespace {

TEST(ChildRun, AMemoryLimitHoldsAfterAThreadOfTheProgramHasEnded) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
    // A thread that allocates and ends, as SDL's and the music timer's do.
    std::thread([] {
        void* volatile p = std::malloc(64);
        std::free(p);
    }).join();
    const auto run = run_in_child([] {
        memory_limit_to(1u << 20);
        void* volatile p = std::malloc(16u << 20);
        return p ? 1 : 0;
    });
    ASSERT_TRUE(run);
    EXPECT_EQ(run->code, 0) << "16 MB were had past a limit of 1 MB";
}

}  // namespace
