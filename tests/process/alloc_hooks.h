#pragma once
// Link-time wrappers (-Wl,--wrap=...) around the C library's allocators and vasprintf, so that
// tests can make allocation fail for real, see the sizes asked for, and stand in for requests
// too large to satisfy on every machine.
#include <cstddef>

struct alloc_hooks {
    bool fail;  // every hooked allocation returns null with errno ENOMEM
    size_t fake_above;  // a request above this many bytes gets a real 1-byte block instead
    size_t last_size;  // bytes asked for by the last hooked allocation (SIZE_MAX: overflowed)
    int vasprintf_calls;  // calls that reached vasprintf
    int vasprintf_errno;  // non-zero: vasprintf fails with this errno
};

extern alloc_hooks hooks;
