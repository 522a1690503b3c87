#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "korvel/platform/FileBytes.h"
#include "korvel/platform/LargeBlocks.h"

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;
using largeblocks::LargeFrom;

std::uintptr_t Address(const void* P) {
    return reinterpret_cast<std::uintptr_t>(P);
}

// Where the system takes the hint, a large block is made of whole large pages; a smaller one
// takes no more than asked, so that small files cost no more memory than before.
TEST(FileBytesTest, ABlockHoldsWhatIsAskedAndALargeOneWholeLargePages) {
#if defined(__linux__)
    const bool Aligns = true;
#else
    const bool Aligns = false;
#endif
    for (const std::size_t Asked :
         {std::size_t{0}, std::size_t{1}, std::size_t{4097}, LargeFrom - 1, LargeFrom,
          LargeFrom + 1, 3 * LargeFrom + 12345}) {
        FileBytes B(Asked);
        EXPECT_EQ(B.Size(), 0u) << Asked;
        const bool Large = Aligns && Asked >= LargeFrom;
        if (Large) {
            EXPECT_EQ(Address(B.Data()) % LargePage, 0u) << Asked;
            EXPECT_EQ(B.Capacity() % LargePage, 0u) << Asked;
            EXPECT_LT(B.Capacity() - Asked, LargePage) << Asked;
        } else {
            EXPECT_EQ(B.Capacity(), Asked) << Asked;
        }
        // Every byte of the room can be written, and counts once SetSize says so.
        for (std::size_t I = 0; I < B.Capacity(); I += 4096) B.Data()[I] = 'x';
        if (B.Capacity() == 0) continue;
        B.Data()[B.Capacity() - 1] = 'y';
        B.SetSize(B.Capacity());
        EXPECT_EQ(B.Size(), B.Capacity()) << Asked;
        EXPECT_EQ(B.View().back(), 'y') << Asked;
    }
}

// A file that grew while it was read: the bytes go on after those read so far, in a larger block
// when they do not fit, the earlier ones kept.
TEST(FileBytesTest, AppendKeepsTheBytesBeforeIt) {
    for (const std::size_t First : {std::size_t{0}, std::size_t{10}, LargeFrom + 3}) {
        std::string Expected(First, 'a');
        for (std::size_t I = 0; I < First; I += 997) Expected[I] = static_cast<char>('b' + I % 7);
        FileBytes B = FileBytes::Copy(Expected);
        for (int K = 0; K < 3; ++K) {
            const std::string More(4096 + K, static_cast<char>('0' + K));
            B.Append(More.data(), More.size());
            Expected += More;
            ASSERT_EQ(B.View(), Expected) << First << " + " << K;
            EXPECT_GE(B.Capacity(), B.Size()) << First;
        }
        B.Append(nullptr, 0);
        EXPECT_EQ(B.View(), Expected) << First;
    }
}

TEST(FileBytesTest, CopiesAreEqualAndMovesLeaveNothingBehind) {
    for (const std::size_t Size : {std::size_t{0}, std::size_t{5}, LargeFrom + 1}) {
        const std::string Bytes(Size, 'k');
        FileBytes A = FileBytes::Copy(Bytes);
        const FileBytes B = A;
        EXPECT_TRUE(B == Bytes) << Size;
        FileBytes C;
        C = B;
        EXPECT_TRUE(C == Bytes) << Size;
        FileBytes D = std::move(A);
        EXPECT_TRUE(D == Bytes) << Size;
        EXPECT_EQ(A.Size(), 0u) << Size;
        EXPECT_EQ(A.Data(), nullptr) << Size;
        C = std::move(D);
        EXPECT_TRUE(C == Bytes) << Size;
        EXPECT_EQ(D.Capacity(), 0u) << Size;
    }
}

// The line list's references take their block the same way: a large one aligned, its elements
// kept as the container grows past it.
TEST(FileBytesTest, AContainerOnLargeBlocksKeepsItsElements) {
    std::vector<std::uint64_t, largeblocks::Allocator<std::uint64_t>> V;
    const std::size_t Count = LargeFrom / sizeof(std::uint64_t) + 7;
    for (std::size_t I = 0; I < Count; ++I) V.push_back(I * 3);
#if defined(__linux__)
    EXPECT_EQ(Address(V.data()) % LargePage, 0u);
#endif
    for (std::size_t I = 0; I < Count; I += 4099) ASSERT_EQ(V[I], I * 3) << I;
    EXPECT_EQ(V.back(), (Count - 1) * 3);
}

#if defined(__linux__)
// A large block is a mapping of its own, even in a process whose heap has been used: there, the
// heap would first merge every small block freed before and hand out memory from its own store,
// where the large-page hint does not reach and where the block stays when it is given back. Held,
// every page of it is there; given back, all of it goes back to the system at once.
TEST(FileBytesTest, ALargeBlockIsAMappingOfItsOwnInAUsedProcess) {
    // A heap that has given back a block of its own mapping takes blocks up to that size from
    // its store afterwards (glibc raises its threshold), and small blocks freed wait to be merged.
    {
        void* const Big = std::malloc(std::size_t{24} << 20);
        ASSERT_NE(Big, nullptr);
        static_cast<volatile char*>(Big)[0] = 1;
        std::free(Big);
        std::vector<void*> Small(1 << 16);
        for (void*& P : Small) P = std::malloc(48);
        for (void* P : Small) std::free(P);
    }
    const std::size_t Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    unsigned char Resident[1];
    for (const std::size_t Asked : {LargeFrom + 1, 3 * LargeFrom + 12345}) {
        char* const Block = static_cast<char*>(largeblocks::Take(Asked));
        const std::size_t Whole = largeblocks::Rounded(Asked);
        ASSERT_EQ(Address(Block) % LargePage, 0u) << Asked;
        Block[0] = 1;
        Block[Whole - 1] = 1;
        EXPECT_EQ(::mincore(Block, Page, Resident), 0) << Asked;
        EXPECT_EQ(::mincore(Block + Whole - Page, Page, Resident), 0) << Asked;
        largeblocks::Give(Block, Asked);
        for (char* const At : {Block, Block + Whole / 2, Block + Whole - Page}) {
            errno = 0;
            EXPECT_EQ(::mincore(At, Page, Resident), -1) << Asked << " at " << At - Block;
            EXPECT_EQ(errno, ENOMEM) << Asked << " at " << At - Block;
        }
    }
}
#endif

}  // namespace
