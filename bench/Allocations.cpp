#include "Allocations.h"

#include <cstddef>

// glibc's own entry points, which its malloc family calls in turn: the definitions below take the
// program's and every shared library's calls, count them, and hand them on.
extern "C" {
void* __libc_malloc(std::size_t Size);
void* __libc_calloc(std::size_t Count, std::size_t Size);
void* __libc_realloc(void* Block, std::size_t Size);
}

namespace {

// Per thread, so that counting takes no lock and no other thread's work is counted.
thread_local std::size_t Made = 0;

}  // namespace

extern "C" {

void* malloc(std::size_t Size) {
    ++Made;
    return __libc_malloc(Size);
}

void* calloc(std::size_t Count, std::size_t Size) {
    ++Made;
    return __libc_calloc(Count, Size);
}

void* realloc(void* Block, std::size_t Size) {
    ++Made;
    return __libc_realloc(Block, Size);
}

}  // extern "C"

namespace allocations {

std::size_t Count() noexcept {
    return Made;
}

}  // namespace allocations
