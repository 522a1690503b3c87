// LargeBlocks: memory for a buffer of many megabytes that is written once, start to end, right
// after it is taken (a file's bytes as read, the list of its lines). A large block starts on a
// 2 MiB boundary and is whole 2 MiB pages long, and the system is asked to back it with large
// pages where it takes such a hint: its first writes then cost a few page faults instead of one per
// 4 KiB. A smaller block, or one on a system without the hint, is a plain one.
#pragma once

#include <cstddef>
#include <new>

namespace largeblocks {

// Blocks of at least this many bytes are large.
constexpr std::size_t LargeFrom = std::size_t{4} << 20;

// How many bytes a block taken for Size bytes holds (Size, or more for a large block). Throws
// std::bad_alloc when no block can be that large.
std::size_t Rounded(std::size_t Size);
// A block of Rounded(Size) bytes, none of them written; nullptr for 0. Throws std::bad_alloc.
void* Take(std::size_t Size);
// Gives back a block Take made for Size bytes.
void Give(void* Block, std::size_t Size) noexcept;

// The same blocks for a standard container.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t Count) {
        if (Count > ~std::size_t{0} / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(Take(Count * sizeof(T)));
    }
    void deallocate(T* Block, std::size_t Count) noexcept { Give(Block, Count * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace largeblocks
