// Linked with -Wl,--wrap=malloc into a test build of test: every allocation of our own code of
// 4 KiB or more fails, as if memory were exhausted. The C library's own allocations are not
// affected, so only a long operand's quoting runs out.
#include <cerrno>
#include <cstddef>

extern "C" void* __real_malloc(size_t size);

extern "C" void* __wrap_malloc(size_t size)
{
    if (size >= 4096) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_malloc(size);
}
