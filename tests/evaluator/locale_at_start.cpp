// Linked with --wrap of defer_locale_setup into reference builds: the locale set-up runs right
// where it is registered, at start, as it did before it was deferred. Their output must equal
// the deferring builds' byte for byte.
#include "support/process/locale_setup.h"

extern "C" void __real__Z18defer_locale_setupPFvvE(locale_setup setup);

extern "C" void __wrap__Z18defer_locale_setupPFvvE(locale_setup setup)
{
    __real__Z18defer_locale_setupPFvvE(setup);
    prepare_locale();
}
