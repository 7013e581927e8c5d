// Compiled into every program built against the Perl library, with that program's flags: the
// interpreter's records hold off_t and time_t, so a program compiled with other sizes than the
// library was built with (another release's compiler defaults, or a large-file or 64-bit-time
// setting meant for the rest of the project) would read them wrongly. The sizes the library was
// built with come from its configuration (cmake/Perl.cmake).
#include <sys/types.h>
#include <time.h>

static_assert(sizeof(off_t) == WK_PERL_OFF_T_SIZE, "off_t differs from the Perl library's (lseeksize)");
static_assert(sizeof(time_t) == WK_PERL_TIME_T_SIZE, "time_t differs from the Perl library's (_TIME_BITS)");
