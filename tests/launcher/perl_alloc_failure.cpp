// Linked with -Wl,--wrap=perl_alloc into a test build of the launcher: no interpreter can be
// allocated.
struct interpreter;

extern "C" interpreter* __wrap_perl_alloc() { return nullptr; }
