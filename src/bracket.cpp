// Entry point of [: test's start, then "--help" and "--version" alone, and the closing "]".
// The behaviour comes from this file, not from argv[0]: copied under another name it is still [.
#include "src/arguments.h"
#include "src/usage.h"
#include "support/process/close_output.h"
#include "support/process/exit_status.h"
#include "support/process/program_name.h"
#include "support/quote/quote_slots.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

#ifndef WK_VERSION
#error "WK_VERSION must be defined by the build"
#endif

namespace {

[[noreturn]] void print_version()
{
    // TRANSLATORS: the program name, the package name and its version.
    printf(dcgettext(nullptr, "%s (%s) %s\n", LC_MESSAGES), "[", "Halden wrenkit", WK_VERSION);
    fputs(dcgettext(nullptr,
                    "Licensed under the MIT License: you may use, copy, modify and distribute it.\n"
                    "There is no warranty of any kind.\n",
                    LC_MESSAGES),
          stdout);
    exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    record_program_name(argv[0]);
    setlocale(LC_ALL, "");
    bindtextdomain("wrenkit", "/usr/share/locale");
    textdomain("wrenkit");
    failure_exit_status = 2;
    atexit(close_output_at_exit);

    if (argc == 2 && strcmp(argv[1], "--help") == 0)
        print_usage(0);
    if (argc == 2 && strcmp(argv[1], "--version") == 0)
        print_version();
    if (argc < 2 || strcmp(argv[argc - 1], "]") != 0)
        syntax_error(dcgettext(nullptr, "missing %s", LC_MESSAGES), quote_arg("]"));
    // The grammar finds the end of the operands by the null entry: it takes the place of the "]".
    --argc;
    argv[argc] = nullptr;
    return evaluate_operands(argc, argv);
}
