// A semaphore whose count is 0 or 1 (initially 1): wait takes it, blocking
// while another thread holds it; try_wait takes it only when free.
#pragma once

#include <condition_variable>
#include <mutex>

class BinarySemaphore {
public:
    void wait();
    bool try_wait();
    void release();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool free_ = true;
};
