/*
 * Answers time, sleep and thread identity straight from the C++ standard library, keeping no state
 * of its own.
 */
#include "platform/os/SystemClock.h"

#include <chrono>
#include <functional>
#include <thread>

std::uint32_t MillisecondClock() noexcept {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so 4294967301 ms reads as 5.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SleepMilliseconds(unsigned milliseconds) noexcept {
    if (milliseconds == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

std::uint64_t CurrentThreadId() noexcept {
    return std::hash<std::thread::id>{}(std::this_thread::get_id());
}
