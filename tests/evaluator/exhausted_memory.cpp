// Linked into a test build of test: from the start of main on, every allocation fails, the C
// library's own included (it calls these in place of its built-in ones), as if memory were
// already exhausted before the first message. Before that, the built-in allocator serves.
#include <cerrno>
#include <cstddef>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void __libc_free(void* block);

namespace {

bool exhausted = false;

__attribute__((constructor)) void exhaust_memory() { exhausted = true; }

void* refused()
{
    errno = ENOMEM;
    return nullptr;
}

}  // namespace

extern "C" void* malloc(size_t size) { return exhausted ? refused() : __libc_malloc(size); }
extern "C" void* calloc(size_t count, size_t size)
{
    return exhausted ? refused() : __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size)
{
    return exhausted ? refused() : __libc_realloc(block, size);
}
extern "C" void free(void* block) { __libc_free(block); }
