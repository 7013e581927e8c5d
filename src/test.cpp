// Entry point of test: the process set-up, then the operands handed to the grammar.
#include "src/arguments.h"
#include "support/process/close_output.h"
#include "support/process/exit_status.h"
#include "support/process/program_name.h"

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
    return evaluate_operands(argc, argv);
}
