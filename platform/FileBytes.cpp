/*
 * Owns a byte buffer taken from largeblocks, whose capacity is the requested size as
 * largeblocks::Rounded gives it, and hands it back with Give on destruction or move-assignment.
 * Copying duplicates only the used bytes through Copy; moving takes the block and leaves the
 * source null and empty. Append grows the buffer by moving a larger FileBytes into this one.
 */
#include "korvel/platform/FileBytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "korvel/platform/LargeBlocks.h"

FileBytes::FileBytes(std::size_t Capacity)
    : data_(static_cast<char*>(largeblocks::Take(Capacity))),
      capacity_(largeblocks::Rounded(Capacity)) {}

FileBytes FileBytes::Copy(std::string_view Bytes) {
    FileBytes Out(Bytes.size());
    if (!Bytes.empty()) std::memcpy(Out.data_, Bytes.data(), Bytes.size());
    Out.size_ = Bytes.size();
    return Out;
}

FileBytes::FileBytes(const FileBytes& Other) : FileBytes(Copy(Other.View())) {}

FileBytes& FileBytes::operator=(const FileBytes& Other) {
    if (this != &Other) *this = Copy(Other.View());
    return *this;
}

FileBytes::FileBytes(FileBytes&& Other) noexcept
    : data_(std::exchange(Other.data_, nullptr)),
      size_(std::exchange(Other.size_, 0)),
      capacity_(std::exchange(Other.capacity_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& Other) noexcept {
    if (this != &Other) {
        largeblocks::Give(data_, capacity_);
        data_ = std::exchange(Other.data_, nullptr);
        size_ = std::exchange(Other.size_, 0);
        capacity_ = std::exchange(Other.capacity_, 0);
    }
    return *this;
}

FileBytes::~FileBytes() {
    largeblocks::Give(data_, capacity_);
}

void FileBytes::Append(const char* Bytes, std::size_t Count) {
    if (Count == 0) return;
    if (Count > capacity_ - size_) {
        // A total of size_ and Count past size_t's range is reported as bad_alloc instead of
        // wrapping around.
        if (Count > ~std::size_t{0} - size_) throw std::bad_alloc();
        const std::size_t Doubled =
            capacity_ > ~std::size_t{0} / 2 ? ~std::size_t{0} : capacity_ * 2;
        // At least doubles: with capacity 16 holding 10 bytes, appending 10 asks for max(20, 32) =
        // 32.
        FileBytes Larger(std::max(size_ + Count, Doubled));
        if (size_ > 0) std::memcpy(Larger.data_, data_, size_);
        Larger.size_ = size_;
        *this = std::move(Larger);
    }
    std::memcpy(data_ + size_, Bytes, Count);
    size_ += Count;
}
