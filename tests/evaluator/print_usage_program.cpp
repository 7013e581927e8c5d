// print_usage_program STATUS: sets up the process as test does, then prints the help text with
// that status. test itself never prints it.
#include "src/usage.h"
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
    print_usage(argc > 1 ? atoi(argv[1]) : 0);
}
