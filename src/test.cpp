// Entry point of test: the process set-up, then the operands handed to the grammar.
#include "src/arguments.h"
#include "src/parser.h"
#include "src/start_up.h"
#include "support/process/locale_setup.h"
#include "support/quote/quote_slots.h"

int main(int argc, char** argv)
{
    start_up(argv[0]);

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
