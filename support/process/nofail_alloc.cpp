#include "support/process/nofail_alloc.h"

#include "support/process/exit_status.h"
#include "support/process/locale_setup.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <error.h>

void die_memory_exhausted()
{
    error(failure_exit_status, 0, "%s", catalogue_text("memory exhausted"));
    // Only reached when failure_exit_status is 0: ending the process is not optional.
    abort();
}

namespace {

// A null result from the C library is fatal unless the caller's table entry accepts it.
void* check(void* result)
{
    if (result == nullptr)
        die_memory_exhausted();
    return result;
}

void* check_unless_freed(void* result, bool block_was_freed)
{
    return block_was_freed ? result : check(result);
}

// count + count/2 + 1, the half growth of the unsigned members; dies when it wraps.
size_t grown_count(size_t count)
{
    size_t grown;
    if (__builtin_add_overflow(count, count / 2 + 1, &grown))
        die_memory_exhausted();
    return grown;
}

}  // namespace

void* nofail_malloc(size_t size) { return check(malloc(size)); }

void* nofail_zeroed_malloc(size_t size) { return check(calloc(size, 1)); }

void* nofail_calloc(size_t count, size_t size) { return check(calloc(count, size)); }

void* nofail_realloc(void* block, size_t size)
{
    // realloc(block, 0) frees a non-null block and returns null: that null is the answer.
    return check_unless_freed(realloc(block, size), block != nullptr && size == 0);
}

void* nofail_realloc_nonzero(void* block, size_t size) { return check(realloc(block, size == 0 ? 1 : size)); }

void* nofail_reallocarray(void* block, size_t count, size_t size)
{
    return check_unless_freed(reallocarray(block, count, size),
                              block != nullptr && (count == 0 || size == 0));
}

void* nofail_reallocarray_nonzero(void* block, size_t count, size_t size)
{
    if (count == 0 || size == 0)
        count = size = 1;
    return check(reallocarray(block, count, size));
}

void* nofail_array_malloc(size_t count, size_t size) { return check(reallocarray(nullptr, count, size)); }

void* nofail_array_malloc_nonzero(size_t count, size_t size)
{
    if (count == 0 || size == 0)
        count = size = 1;
    return check(reallocarray(nullptr, count, size));
}

void* nofail_memdup(const void* source, size_t size) { return memcpy(nofail_malloc(size), source, size); }

char* nofail_memdup_terminated(const void* source, size_t size)
{
    char* const copy = static_cast<char*>(nofail_malloc(size + 1));
    copy[size] = '\0';
    return static_cast<char*>(memcpy(copy, source, size));
}

char* nofail_strdup(const char* string)
{
    return static_cast<char*>(nofail_memdup(string, strlen(string) + 1));
}

void* nofail_grow_bytes(void* block, size_t* count) { return nofail_grow(block, count, 1); }

void* nofail_grow(void* block, size_t* count, size_t element_size)
{
    size_t n = *count;
    if (block == nullptr) {
        if (n == 0) {
            n = 64 / element_size;
            if (n == 0)
                n = 1;
        }
    } else {
        n = grown_count(n);
    }
    // reallocarray fails on a product that overflows; with element size 0 it frees the block.
    void* const grown =
        check_unless_freed(reallocarray(block, n, element_size), block != nullptr && element_size == 0);
    *count = n;
    return grown;
}

namespace {

// The element count and byte size that the bounded growth of count asks for; false when the
// minimum increment cannot be had.
bool bounded_growth(ptrdiff_t old, ptrdiff_t minimum_increment, ptrdiff_t maximum_count,
                    ptrdiff_t element_size, ptrdiff_t* count, ptrdiff_t* size)
{
    ptrdiff_t n;
    if (__builtin_add_overflow(old, old / 2, &n))
        n = PTRDIFF_MAX;
    if (maximum_count >= 0 && n >= maximum_count)
        n = maximum_count;

    // Grow to the largest array that fits, or to at least 64 bytes. Runs after the clamp to
    // the maximum count, so the 64-byte floor may exceed that maximum.
    ptrdiff_t bytes;
    ptrdiff_t target_size = 0;
    if (__builtin_mul_overflow(n, element_size, &bytes))
        target_size = PTRDIFF_MAX;
    else if (bytes < 64)
        target_size = 64;
    if (target_size != 0) {
        n = target_size / element_size;
        bytes = target_size - target_size % element_size;
    }

    if (n - old < minimum_increment) {
        if (__builtin_add_overflow(old, minimum_increment, &n) || (maximum_count >= 0 && n > maximum_count)
            || __builtin_mul_overflow(n, element_size, &bytes))
            return false;
    }
    *count = n;
    *size = bytes;
    return true;
}

}  // namespace

void* grow_bounded(void* block, ptrdiff_t* count, ptrdiff_t minimum_increment, ptrdiff_t maximum_count,
                   ptrdiff_t element_size)
{
    ptrdiff_t n;
    ptrdiff_t bytes;
    if (!bounded_growth(*count, minimum_increment, maximum_count, element_size, &n, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    void* const grown = realloc(block, static_cast<size_t>(bytes));
    if (grown != nullptr)
        *count = n;
    return grown;
}

void* nofail_grow_bounded(void* block, ptrdiff_t* count, ptrdiff_t minimum_increment, ptrdiff_t maximum_count,
                          ptrdiff_t element_size)
{
    ptrdiff_t n;
    ptrdiff_t bytes;
    if (!bounded_growth(*count, minimum_increment, maximum_count, element_size, &n, &bytes))
        die_memory_exhausted();
    void* const grown =
        check_unless_freed(realloc(block, static_cast<size_t>(bytes)), block != nullptr && bytes == 0);
    *count = n;
    return grown;
}
