#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define HALVANE_HAS_MXCSR 1
#endif

namespace PluginsFilters
{

// Sets flush-to-zero and denormals-are-zero on this thread for the guard's
// lifetime and puts the caller's floating-point mode back after: denormal
// samples would cost scripts and native code alike a hundredfold in every
// operation, and a decaying tail is silence to the ear anyway.
class ScopedFlushDenormals
{
public:
#if defined(HALVANE_HAS_MXCSR)
    static constexpr unsigned int kFlushToZero = 0x8000u;
    static constexpr unsigned int kDenormalsAreZero = 0x0040u;

    ScopedFlushDenormals() : m_saved(_mm_getcsr()) { _mm_setcsr(m_saved | kFlushToZero | kDenormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(m_saved); }
#else
    ScopedFlushDenormals() = default;
    ~ScopedFlushDenormals() = default;
#endif
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
#if defined(HALVANE_HAS_MXCSR)
    unsigned int m_saved;
#endif
};

} // namespace PluginsFilters
