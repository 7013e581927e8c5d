#pragma once
#include <cstddef>

// Allocation that never reports failure: each member returns usable memory or ends the process
// through die_memory_exhausted ("memory exhausted", status failure_exit_status). Blocks are
// released with free.

[[noreturn]] void die_memory_exhausted();

void* nofail_malloc(size_t size);
void* nofail_zeroed_malloc(size_t size);
void* nofail_calloc(size_t count, size_t size);
void* nofail_realloc(void* block, size_t size);
void* nofail_realloc_nonzero(void* block, size_t size);
void* nofail_reallocarray(void* block, size_t count, size_t size);
void* nofail_reallocarray_nonzero(void* block, size_t count, size_t size);
void* nofail_array_malloc(size_t count, size_t size);
void* nofail_array_malloc_nonzero(size_t count, size_t size);
void* nofail_memdup(const void* source, size_t size);
char* nofail_memdup_terminated(const void* source, size_t size);
char* nofail_strdup(const char* string);
void* nofail_grow_bytes(void* block, size_t* count);
void* nofail_grow(void* block, size_t* count, size_t element_size);
void* nofail_grow_bounded(void* block, ptrdiff_t* count, ptrdiff_t minimum_increment,
                          ptrdiff_t maximum_count, ptrdiff_t element_size);
