// Entry point of [: test's start, then "--help" and "--version" alone, and the closing "]".
// The behaviour comes from this file, not from argv[0]: copied under another name it is still [.
#include "src/arguments.h"
#include "src/start_up.h"
#include "src/usage.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    start_up(argv[0]);

    switch (bracket_request_of(argc, argv)) {
    case bracket_request::help: print_usage(0);
    case bracket_request::version: write_version("["); return 0;
    case bracket_request::expression: break;
    }
    return evaluate_bracket_operands(argc, argv);
}
