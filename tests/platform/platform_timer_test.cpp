/*
 * Checks a threaded periodic timer, a binary semaphore and the timers of the headless platform's
 * clock. The timer and semaphore tests run in real time, so they wait on atomics shared with the
 * other thread and leave slack for scheduling. The headless test moves the clock by hand, so it
 * can compare exact times and order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <chrono>
#include <thread>

#include "platform/headless/headless_platform.h"
#include "platform/periodic_timer.h"
#include "platform/semaphore.h"

namespace {
// A slow callback is running when kill is called: kill must wait for it, and
// none may start afterwards.
TEST(PeriodicTimer, KillJoinsTheRunningCallback) {
    using namespace std::chrono_literals;
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    PeriodicTimer t(1, [&] {
        inside = true;
        std::this_thread::sleep_for(20ms);
        // Counted before inside clears, so a finished callback is always in the count.
        ++calls;
        inside = false;
    });
    while (!inside) std::this_thread::yield();
    t.kill();
    EXPECT_FALSE(inside);
    int after = calls;
    EXPECT_GE(after, 1);
    // Longer than one 20 ms callback, so a timer still running would raise the count.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls, after);
    t.kill();   // a second kill does nothing
}

TEST(PeriodicTimer, ACallbackMayEndItsOwnTimer) {
    using namespace std::chrono_literals;
    std::atomic<int> calls{0};
    std::atomic<bool> gone{false};
    std::unique_ptr<PeriodicTimer> self;
    std::mutex m;
    {
        // Held until self is assigned, since the first turn may come before make_unique's result
        // is stored.
        std::lock_guard lock(m);
        self = std::make_unique<PeriodicTimer>(1, [&] {
            std::lock_guard inner(m);   // self is set before the first turn runs
            ++calls;
            self.reset();   // destroys the timer from its own thread
            gone = true;
        });
    }
    while (!gone) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(calls, 1);
}

TEST(PeriodicTimer, RunsAtItsPeriod) {
    using namespace std::chrono_literals;
    std::atomic<int> calls{0};
    // Taken before the timer exists, so five turns of 10 ms give at least 50 ms; late polling only
    // adds to it.
    auto start = std::chrono::steady_clock::now();
    PeriodicTimer t(10, [&] { ++calls; });
    while (calls < 5) std::this_thread::sleep_for(1ms);
    t.kill();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(BinarySemaphore, TryWaitFailsWhileHeldAndWaitBlocksUntilRelease) {
    using namespace std::chrono_literals;
    BinarySemaphore s;
    ASSERT_TRUE(s.try_wait());
    EXPECT_FALSE(s.try_wait());
    std::atomic<bool> got{false};
    std::thread other([&] {
        s.wait();
        got = true;
        s.release();
    });
    // If the thread is slow to reach wait, got is still false, so the check cannot fail by timing.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(got);
    s.release();
    other.join();
    EXPECT_TRUE(got);
    EXPECT_TRUE(s.try_wait());
}

TEST(HeadlessClock, AdvancingRunsDueTimersInOrderAndKillStopsThem) {
    HeadlessPlatform& p = headless_install();
    p.clock = 0xFFFFFF00u;   // the clock wraps on the way
    std::vector<std::pair<char, uint32_t>> log;
    uint32_t a = p.periodic_start(100, [&] { log.push_back({'a', p.time_ms()}); });
    uint32_t b = 0;
    // The callback reads b by reference when it runs, after the assignment.
    b = p.periodic_start(150, [&] {
        log.push_back({'b', p.time_ms()});
        p.periodic_kill(b);   // a callback may kill its own timer
    });
    ASSERT_NE(a, 0u);
    // Turns fall at 100, 150, 200 and 300 ms; the clock wraps after 256, so the last reads 300 -
    // 256 = 0x2C. Unkilled, b would run again at 300.
    p.advance_ms(320);
    std::vector<std::pair<char, uint32_t>> want = {
        {'a', 0xFFFFFF64u}, {'b', 0xFFFFFF96u}, {'a', 0xFFFFFFC8u}, {'a', 0x2Cu}};
    EXPECT_EQ(log, want);
    EXPECT_EQ(p.time_ms(), 0x40u);
    p.periodic_kill(a);
    p.advance_ms(1000);
    EXPECT_EQ(log.size(), want.size());
    platform_shutdown();
}

}  // namespace
