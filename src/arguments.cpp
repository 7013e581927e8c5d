// The evaluator's argument state and the error exits that every part of it shares.
#include "src/arguments.h"

#include "src/parser.h"
#include "support/process/locale_setup.h"
#include "support/process/report.h"
#include "support/quote/quote_slots.h"

#include <cstdarg>
#include <cstring>

evaluation args;
const volatile sig_atomic_t* interrupt_flag = nullptr;

namespace {

bool report(const char* format, ...)
{
    va_list list;
    va_start(list, format);
    report_vmessage(0, format, list);
    va_end(list);
    args.failed = true;
    return false;
}

}  // namespace

bool syntax_error(const char* format, const char* first, const char* second)
{
    const char* const quoted_first = first != nullptr ? quote_arg_n_or_null(0, first) : nullptr;
    const char* const quoted_second = second != nullptr ? quote_arg_n_or_null(1, second) : nullptr;
    if ((first != nullptr && quoted_first == nullptr) || (second != nullptr && quoted_second == nullptr))
        return memory_exhausted_error();
    return report(format, quoted_first, quoted_second);
}

bool plain_error(const char* message) { return report("%s", message); }

bool memory_exhausted_error() { return plain_error(catalogue_text("memory exhausted")); }

bool missing_argument_error()
{
    // Names the last operand of the command line, not the one at the cursor.
    return syntax_error(catalogue_text("missing argument after %s"), args.arg_list[args.arg_count - 1]);
}

bool interrupted()
{
    if (interrupt_flag == nullptr || *interrupt_flag == 0)
        return false;
    args.failed = true;
    return true;
}

int evaluate_operands(int argc, char** argv)
{
    args = {argv, argc, 1, false};
    if (argc <= 1)
        return 1;

    const bool value = posixtest(argc - 1);
    if (!args.failed && args.arg_pos != args.arg_count)
        syntax_error(catalogue_text("extra argument %s"), args.arg_list[args.arg_pos]);
    if (args.failed)
        return 2;
    return value ? 0 : 1;
}

bracket_request bracket_request_of(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "--help") == 0)
        return bracket_request::help;
    if (argc == 2 && strcmp(argv[1], "--version") == 0)
        return bracket_request::version;
    return bracket_request::expression;
}

int evaluate_bracket_operands(int argc, char** argv)
{
    if (argc < 2 || strcmp(argv[argc - 1], "]") != 0) {
        syntax_error(catalogue_text("missing %s"), "]");
        return 2;
    }
    // The grammar finds the end of the operands by the null entry: it takes the place of the "]".
    --argc;
    argv[argc] = nullptr;
    return evaluate_operands(argc, argv);
}
