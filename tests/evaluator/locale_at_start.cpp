// Linked with --wrap of defer_locale_setup into reference builds: the locale set-up runs right
// where it is registered, at start, as it did before it was deferred. Their output must equal
// the deferring builds' byte for byte.
#include "support/process/locale_setup.h"

// _Z18defer_locale_setupPFvvE is defer_locale_setup(void (*)()), the C++ symbol that the
// reference builds wrap (wk_locale_at_start in CMakeLists.txt).
extern "C" void __real__Z18defer_locale_setupPFvvE(locale_setup setup);

extern "C" void __wrap__Z18defer_locale_setupPFvvE(locale_setup setup)
{
    __real__Z18defer_locale_setupPFvvE(setup);
    prepare_locale();
}
