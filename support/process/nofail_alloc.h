#pragma once
#include <cstddef>

// Allocation that never reports failure: each member returns usable memory or ends the process
// through die_memory_exhausted ("memory exhausted", status failure_exit_status). Blocks are
// released with free.

// Reports "memory exhausted" with status failure_exit_status; aborts if that status is 0.
[[noreturn]] void die_memory_exhausted();

void* nofail_malloc(size_t size);
void* nofail_zeroed_malloc(size_t size);
void* nofail_calloc(size_t count, size_t size);
// Returns null, having freed the block, when the block is non-null and size is 0.
void* nofail_realloc(void* block, size_t size);
void* nofail_realloc_nonzero(void* block, size_t size);
// Returns null, having freed the block, when the block is non-null and count or size is 0.
void* nofail_reallocarray(void* block, size_t count, size_t size);
void* nofail_reallocarray_nonzero(void* block, size_t count, size_t size);
void* nofail_array_malloc(size_t count, size_t size);
void* nofail_array_malloc_nonzero(size_t count, size_t size);
void* nofail_memdup(const void* source, size_t size);
// A copy of size bytes followed by a zero byte.
char* nofail_memdup_terminated(const void* source, size_t size);
char* nofail_strdup(const char* string);

// Growth by half. A null block with count 0 gets a first size of 64 bytes; a null block with a
// non-zero count gets exactly that count; otherwise count becomes count + count/2 + 1. The new
// element count is stored through count.
void* nofail_grow_bytes(void* block, size_t* count);
// As nofail_grow_bytes with elements of element_size (> 0) bytes; a first array is 64 bytes'
// worth of elements, at least one.
void* nofail_grow(void* block, size_t* count, size_t element_size);
// Grows to count + count/2 elements, at most maximum_count (none when negative), at least 64
// bytes, at most PTRDIFF_MAX bytes, and by at least minimum_increment (> 0) elements; dies
// when the increment cannot be had. A null block asks for a new array grown from count.
void* nofail_grow_bounded(void* block, ptrdiff_t* count, ptrdiff_t minimum_increment, ptrdiff_t maximum_count,
                          ptrdiff_t element_size);
// The same growth for a caller that goes on after exhaustion: null with errno ENOMEM, the block
// and count untouched.
void* grow_bounded(void* block, ptrdiff_t* count, ptrdiff_t minimum_increment, ptrdiff_t maximum_count,
                   ptrdiff_t element_size);
