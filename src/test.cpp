// Entry point of test: the process set-up, then the operands handed to the grammar.
#include "src/arguments.h"
#include "src/parser.h"
#include "support/process/close_output.h"
#include "support/process/exit_status.h"
#include "support/process/program_name.h"
#include "support/quote/quote_slots.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>

int main(int argc, char** argv)
{
    record_program_name(argv[0]);
    setlocale(LC_ALL, "");
    bindtextdomain("wrenkit", "/usr/share/locale");
    textdomain("wrenkit");
    failure_exit_status = 2;
    atexit(close_output_at_exit);

    arg_list = argv;
    arg_count = argc;
    arg_pos = 1;
    if (argc <= 1)
        return 1;

    const bool value = posixtest(argc - 1);
    if (arg_pos != arg_count)
        syntax_error(dcgettext(nullptr, "extra argument %s", LC_MESSAGES), quote_arg(arg_list[arg_pos]));
    return value ? 0 : 1;
}
