/* The floor for any locale-aware program: the same set-up as test (locale from the environment,
   the message catalogue domain bound and made the default, one at-exit handler), then status 0. */
#include <libintl.h>
#include <locale.h>
#include <stdlib.h>

static void at_exit_hook(void) { }

int main(void)
{
    setlocale(LC_ALL, "");
    bindtextdomain("wrenkit", "/usr/share/locale");
    textdomain("wrenkit");
    atexit(at_exit_hook);
    return 0;
}
