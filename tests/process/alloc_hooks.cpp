#include "tests/process/alloc_hooks.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

alloc_hooks hooks{false, SIZE_MAX, 0, 0, 0};

namespace {

bool refuse(size_t size)
{
    hooks.last_size = size;
    if (hooks.fail)
        errno = ENOMEM;
    return hooks.fail;
}

bool vasprintf_refused()
{
    ++hooks.vasprintf_calls;
    if (hooks.vasprintf_errno != 0)
        errno = hooks.vasprintf_errno;
    return hooks.vasprintf_errno != 0;
}

}  // namespace

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void* __real_reallocarray(void* block, size_t count, size_t size);
int __real_vasprintf(char** result, const char* format, va_list args);
int __real___vasprintf_chk(char** result, int flag, const char* format, va_list args);

// Under AddressSanitizer, a request the allocator cannot meet returns null as the C library's
// does, instead of being reported as an error.
const char* __asan_default_options() { return "allocator_may_return_null=1"; }

void* __wrap_malloc(size_t size)
{
    if (refuse(size))
        return nullptr;
    return __real_malloc(size > hooks.fake_above ? 1 : size);
}

void* __wrap_calloc(size_t count, size_t size)
{
    size_t bytes;
    if (refuse(__builtin_mul_overflow(count, size, &bytes) ? SIZE_MAX : bytes))
        return nullptr;
    return bytes > hooks.fake_above ? __real_calloc(1, 1) : __real_calloc(count, size);
}

void* __wrap_realloc(void* block, size_t size)
{
    if (refuse(size))
        return nullptr;
    return __real_realloc(block, size > hooks.fake_above ? 1 : size);
}

void* __wrap_reallocarray(void* block, size_t count, size_t size)
{
    size_t bytes;
    const bool overflows = __builtin_mul_overflow(count, size, &bytes);
    if (refuse(overflows ? SIZE_MAX : bytes))
        return nullptr;
    // An overflowing product goes to the C library, whose own test must refuse it.
    if (!overflows && bytes > hooks.fake_above)
        return __real_reallocarray(block, 1, 1);
    return __real_reallocarray(block, count, size);
}

int __wrap_vasprintf(char** result, const char* format, va_list args)
{
    return vasprintf_refused() ? -1 : __real_vasprintf(result, format, args);
}

// The entry point that fortified builds (_FORTIFY_SOURCE) call in place of vasprintf.
int __wrap___vasprintf_chk(char** result, int flag, const char* format, va_list args)
{
    return vasprintf_refused() ? -1 : __real___vasprintf_chk(result, flag, format, args);
}
}
