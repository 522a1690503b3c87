#include "korvel/platform/LargeBlocks.h"

#include "korvel/platform/LargePages.h"

namespace largeblocks {

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;

// Where large pages can be asked for, a large block is aligned to them; elsewhere alignment buys
// nothing and every block is a plain one.
#if defined(__linux__)
constexpr bool AlignLarge = true;
#else
constexpr bool AlignLarge = false;
#endif

bool IsLarge(std::size_t Size) noexcept {
    return AlignLarge && Size >= LargeFrom;
}

}  // namespace

std::size_t Rounded(std::size_t Size) {
    if (!IsLarge(Size)) return Size;
    if (Size > ~std::size_t{0} - LargePage) throw std::bad_alloc();
    return (Size + LargePage - 1) & ~(LargePage - 1);
}

void* Take(std::size_t Size) {
    if (Size == 0) return nullptr;
    if (!IsLarge(Size)) return ::operator new(Size);
    const std::size_t Whole = Rounded(Size);
    void* const Block = ::operator new (Whole, std::align_val_t{LargePage});
    // Before any page of it is written, so that the first write of each gets a large one.
    AdviseLargePages(Block, Whole);
    return Block;
}

void Give(void* Block, std::size_t Size) noexcept {
    if (!Block) return;
    if (IsLarge(Size))
        ::operator delete (Block, std::align_val_t{LargePage});
    else
        ::operator delete(Block);
}

}  // namespace largeblocks
