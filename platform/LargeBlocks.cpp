#include "korvel/platform/LargeBlocks.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

#include "korvel/platform/LargePages.h"

namespace largeblocks {

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;

// Where large pages can be asked for, a large block is aligned to them and mapped from the system
// on its own; elsewhere alignment buys nothing and every block is a plain one.
#if defined(__linux__)
constexpr bool AlignLarge = true;
#else
constexpr bool AlignLarge = false;
#endif

bool IsLarge(std::size_t Size) noexcept {
    return AlignLarge && Size >= LargeFrom;
}

// Size (at least LargeFrom, and no more than Rounded accepts) in whole large pages.
std::size_t WholePages(std::size_t Size) noexcept {
    return (Size + LargePage - 1) & ~(LargePage - 1);
}

#if defined(__linux__)
// A large block is mapped from the system, never taken from the heap. Once a process has freed
// many small blocks (a large map of strings built and dropped), the heap merges them all before it
// hands out any large block, which cost a 1,000,000-line load 16-33 ms of its 40; and a block the
// heap cuts from its own top comes in small pages, without the large-page hint. A mapping of its
// own costs neither, and goes back to the system when given back.
void* Map(std::size_t Whole) {
    // Mapped a large page longer, then cut to the first large page boundary inside it.
    void* const Mapped = ::mmap(nullptr, Whole + LargePage, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Mapped == MAP_FAILED) throw std::bad_alloc();
    const auto Start = reinterpret_cast<std::uintptr_t>(Mapped);
    const std::uintptr_t Aligned = (Start + LargePage - 1) & ~std::uintptr_t{LargePage - 1};
    if (Aligned > Start) ::munmap(Mapped, Aligned - Start);
    // What is left after the block: never nothing, as the block starts less than a large page in.
    ::munmap(reinterpret_cast<void*>(Aligned + Whole), Start + LargePage - Aligned);
    return reinterpret_cast<void*>(Aligned);
}
#endif

}  // namespace

std::size_t Rounded(std::size_t Size) {
    if (!IsLarge(Size)) return Size;
    if (Size > ~std::size_t{0} - 2 * LargePage) throw std::bad_alloc();
    return WholePages(Size);
}

void* Take(std::size_t Size) {
    if (Size == 0) return nullptr;
    if (!IsLarge(Size)) return ::operator new(Size);
    const std::size_t Whole = Rounded(Size);
#if defined(__linux__)
    void* const Block = Map(Whole);
#else
    void* const Block = ::operator new(Whole);
#endif
    // Before any page of it is written, so that the first write of each gets a large one.
    AdviseLargePages(Block, Whole);
    return Block;
}

void Give(void* Block, std::size_t Size) noexcept {
    if (!Block) return;
    if (!IsLarge(Size)) return ::operator delete(Block);
#if defined(__linux__)
    ::munmap(Block, WholePages(Size));
#else
    ::operator delete(Block);
#endif
}

}  // namespace largeblocks
