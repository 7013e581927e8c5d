// The evaluator's argument state and the two error exits that every part of it shares.
#include "src/arguments.h"

#include "support/process/locale_setup.h"
#include "support/process/report.h"
#include "support/quote/quote_slots.h"

#include <cstdarg>
#include <cstdlib>

char** arg_list;
int arg_count;
int arg_pos;

void syntax_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_verror(0, 0, format, args);
    va_end(args);
    exit(2);
}

void missing_argument_error()
{
    // Names the last operand of the command line, not the one at the cursor.
    syntax_error(catalogue_text("missing argument after %s"), quote_arg(arg_list[arg_count - 1]));
}
