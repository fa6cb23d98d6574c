/*
 * Passes one flag between threads under a mutex, with a condition variable for sleepers.
 */
#include "platform/semaphore.h"

void BinarySemaphore::wait() {
    std::unique_lock lock(m_);
    // Rechecked on waking: try_wait may have taken it first.
    cv_.wait(lock, [this] { return free_; });
    free_ = false;
}

bool BinarySemaphore::try_wait() {
    std::lock_guard lock(m_);
    if (!free_) return false;
    free_ = false;
    return true;
}

void BinarySemaphore::release() {
    {
        std::lock_guard lock(m_);
        free_ = true;
    }
    cv_.notify_one();
}
