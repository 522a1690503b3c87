// Allocations: how many blocks this thread has asked the C heap for, malloc, calloc and realloc
// alike (operator new and Qt's containers both come down to them). The benchmark binary counts
// them by standing in front of the C library's allocator; nothing else changes.
#pragma once

#include <cstddef>

namespace allocations {

// Blocks allocated by the calling thread since it started.
std::size_t Count() noexcept;

}  // namespace allocations
