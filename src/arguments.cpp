// The evaluator's argument state and the two error exits that every part of it shares.
#include "src/arguments.h"

#include "src/parser.h"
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

int evaluate_operands(int argc, char** argv)
{
    arg_list = argv;
    arg_count = argc;
    arg_pos = 1;
    if (argc <= 1)
        return 1;

    const bool value = posixtest(argc - 1);
    if (arg_pos != arg_count)
        syntax_error(catalogue_text("extra argument %s"), quote_arg(arg_list[arg_pos]));
    return value ? 0 : 1;
}

void missing_argument_error()
{
    // Names the last operand of the command line, not the one at the cursor.
    syntax_error(catalogue_text("missing argument after %s"), quote_arg(arg_list[arg_count - 1]));
}
