#pragma once
#include <cstdint>

/// Milliseconds from an arbitrary start, wrapping at 2^32 like the clock the editor and the
/// audio master compare against.
std::uint32_t MillisecondClock() noexcept;
/// Sleeps the calling thread; 0 yields the rest of its time slice.
void SleepMilliseconds(unsigned milliseconds) noexcept;
/// An id for the calling thread, stable for its life.
std::uint64_t CurrentThreadId() noexcept;
