// The deferred locale set-up.
#include "support/process/locale_setup.h"

#include <cerrno>
#include <clocale>
#include <libintl.h>

namespace {

locale_setup pending_setup = nullptr;

}  // namespace

void defer_locale_setup(locale_setup setup) { pending_setup = setup; }

void prepare_locale()
{
    if (pending_setup == nullptr)
        return;
    // Taken off first, so that it runs once even if the set-up itself reaches a guarded call.
    const locale_setup setup = pending_setup;
    pending_setup = nullptr;
    const int saved_errno = errno;
    setup();
    errno = saved_errno;
}

const char* catalogue_text(const char* message)
{
    prepare_locale();
    return dcgettext(text_domain, message, LC_MESSAGES);
}
