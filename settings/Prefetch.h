// Prefetch: a hint that memory is about to be written or read, on every
// compiler that has a way to say so, and nothing on one that has none.
#pragma once

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

// Write: whether the memory is about to be written, not only read.
template <bool Write>
inline void Prefetch(const void* Address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(Address, Write ? 1 : 0);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(Address), _MM_HINT_T0);
#else
    (void)Address;
#endif
}

inline void PrefetchForWrite(const void* Address) noexcept {
    Prefetch<true>(Address);
}

inline void PrefetchForRead(const void* Address) noexcept {
    Prefetch<false>(Address);
}
