// FileBytes: a file's bytes as a host reads them, in one block that the read fills directly. The
// block is never zero-filled first (every byte of it is written once, by the read), and a large
// one is made of large pages (LargeBlocks.h). Whoever keeps the bytes (the line list) keeps the
// block as it is.
#pragma once

#include <cstddef>
#include <string_view>

#include "korvel/platform/Export.h"

class KORVEL_API FileBytes {
public:
    FileBytes() noexcept = default;
    // No bytes, and room for at least Capacity of them. Throws std::bad_alloc when there is no
    // such room.
    explicit FileBytes(std::size_t Capacity);
    // Bytes, copied: for bytes already in memory (a host that has them, a test).
    static FileBytes Copy(std::string_view Bytes);

    FileBytes(const FileBytes& Other);
    FileBytes& operator=(const FileBytes& Other);
    FileBytes(FileBytes&& Other) noexcept;
    FileBytes& operator=(FileBytes&& Other) noexcept;
    ~FileBytes();

    char* Data() noexcept { return data_; }
    const char* Data() const noexcept { return data_; }
    std::size_t Size() const noexcept { return size_; }
    std::size_t Capacity() const noexcept { return capacity_; }
    std::string_view View() const noexcept { return std::string_view(data_, size_); }

    // The bytes from Size() up to NewSize (at most Capacity()) have been written, by a read
    // into Data() + Size(): they now count. A smaller NewSize drops the bytes after it.
    void SetSize(std::size_t NewSize) noexcept { size_ = NewSize; }
    // Bytes added after the others, in a larger block (the bytes before copied once) when they
    // do not fit: at least twice the room, so that many appends copy little.
    void Append(const char* Bytes, std::size_t Count);

    friend bool operator==(const FileBytes& A, std::string_view B) noexcept {
        return A.View() == B;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
