// Entry point of [: test's start, then "--help" and "--version" alone, and the closing "]".
// The behaviour comes from this file, not from argv[0]: copied under another name it is still [.
#include "src/arguments.h"
#include "src/start_up.h"
#include "src/usage.h"
#include "support/process/locale_setup.h"
#include "support/quote/quote_slots.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef WK_VERSION
#error "WK_VERSION must be defined by the build"
#endif

namespace {

[[noreturn]] void print_version()
{
    // TRANSLATORS: the program name, the package name and its version.
    printf(catalogue_text("%s (%s) %s\n"), "[", package_name, WK_VERSION);
    fputs(catalogue_text("Licensed under the MIT License: you may use, copy, modify and distribute it.\n"
                         "There is no warranty of any kind.\n"),
          stdout);
    exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    start_up(argv[0]);

    if (argc == 2 && strcmp(argv[1], "--help") == 0)
        print_usage(0);
    if (argc == 2 && strcmp(argv[1], "--version") == 0)
        print_version();
    if (argc < 2 || strcmp(argv[argc - 1], "]") != 0)
        syntax_error(catalogue_text("missing %s"), quote_arg("]"));
    // The grammar finds the end of the operands by the null entry: it takes the place of the "]".
    --argc;
    argv[argc] = nullptr;
    return evaluate_operands(argc, argv);
}
