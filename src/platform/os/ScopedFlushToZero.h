#pragma once
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

/// Treats denormal floats as zero, in and out, for as long as it lives, and then puts the
/// thread's previous mode back. Recursive filters decaying towards silence otherwise pass
/// through denormals, which cost a hundred times the work of a normal float on x86; the host's
/// own mode on its thread is none of our business beyond our call.
class ScopedFlushToZero {
public:
#if defined(__SSE__)
    ScopedFlushToZero() noexcept : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
    ~ScopedFlushToZero() { _mm_setcsr(saved_); }
#else
    ScopedFlushToZero() noexcept = default;
#endif
    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
#if defined(__SSE__)
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
#endif
};
