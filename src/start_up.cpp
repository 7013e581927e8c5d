// The start shared by the entries of the evaluator.
#include "src/start_up.h"

#include "support/process/close_output.h"
#include "support/process/exit_status.h"
#include "support/process/locale_setup.h"
#include "support/process/program_name.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>

namespace {

// Every locale category from the environment, and where the catalogues of our domain are (every
// look-up names the domain: none is made the default). The results are not examined: without
// them the C library's defaults stay in force and messages come out untranslated.
void set_up_locale()
{
    setlocale(LC_ALL, "");
    bindtextdomain("wrenkit", WK_LOCALE_DIR);
}

}  // namespace

void start_up(const char* program_name)
{
    record_program_name(program_name);
    // A true or false answer needs no locale, and loading one costs more than the rest of the
    // run: the set-up waits for the first message, quoting or locale-dependent byte.
    defer_locale_setup(set_up_locale);
    failure_exit_status = 2;
    atexit(close_output_at_exit);
}
