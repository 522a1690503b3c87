#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace
