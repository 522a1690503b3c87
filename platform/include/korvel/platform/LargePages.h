// LargePages: a hint that a large block is about to be used, so that the system may back it with
// large pages, where it takes such a hint (Linux's transparent huge pages), and nothing where it
// does not. Writing a fresh block then costs a page fault per 2 MiB instead of one per 4 KiB, and
// a lookup in a name index of many megabytes misses in the address translation cache far less
// often.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Data is the start of Size bytes not yet written; only whole large pages inside them are meant.
inline void AdviseLargePages(void* Data, std::size_t Size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
    if (Size < 2 * Large) return;
    const std::uintptr_t From = (reinterpret_cast<std::uintptr_t>(Data) + Large - 1) & ~(Large - 1);
    const std::uintptr_t To = (reinterpret_cast<std::uintptr_t>(Data) + Size) & ~(Large - 1);
    if (To > From) ::madvise(reinterpret_cast<void*>(From), To - From, MADV_HUGEPAGE);
#else
    (void)Data;
    (void)Size;
#endif
}
