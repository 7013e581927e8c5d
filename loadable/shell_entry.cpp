// The evaluator inside a shell: the locale and the default text domain stay the shell's, every
// error comes back as status 2, and nothing of one call is left for the next.
#include "loadable/shell_entry.h"

#include "src/arguments.h"
#include "src/usage.h"
#include "support/process/locale_setup.h"
#include "support/process/report.h"
#include "support/quote/quote_slots.h"

#include <cstdlib>
#include <cstring>
#include <libintl.h>

#ifndef WK_LOCALE_DIR
#error "WK_LOCALE_DIR must be defined by the build"
#endif

namespace {

wk_shell_writer shell_writer = nullptr;
char** help_lines = nullptr;

void write_to_shell(int errnum, const char* message)
{
    // No message of the evaluator carries an error number.
    static_cast<void>(errnum);
    shell_writer(message);
}

// The shell indents a builtin's help by four columns and its lines must stay within 75: a longer
// line breaks at its last blank that fits, and goes on under the start of its description (the
// text after its last run of two blanks before the break), or two columns in for prose.
constexpr size_t widest_line = 71;

struct line_list {
    char** lines;
    size_t count;
    size_t capacity;
    bool failed;
};

void add_line(line_list* list, const char* text, size_t length, size_t indent)
{
    if (list->failed)
        return;
    if (list->count + 1 >= list->capacity) {
        const size_t capacity = list->capacity == 0 ? 64 : list->capacity * 2;
        auto* const grown = static_cast<char**>(reallocarray(list->lines, capacity, sizeof(char*)));
        if (grown == nullptr) {
            list->failed = true;
            return;
        }
        list->lines = grown;
        list->capacity = capacity;
    }
    auto* const line = static_cast<char*>(malloc(indent + length + 1));
    if (line == nullptr) {
        list->failed = true;
        return;
    }
    memset(line, ' ', indent);
    memcpy(line + indent, text, length);
    line[indent + length] = '\0';
    list->lines[list->count++] = line;
    list->lines[list->count] = nullptr;
}

size_t description_column(const char* line, size_t length)
{
    size_t column = 2;
    for (size_t i = 1; i + 1 < length; ++i)
        if (line[i] == ' ' && line[i + 1] == ' ' && i + 2 < length && line[i + 2] != ' ' && i > 2)
            column = i + 2;
    return column;
}

void take_line(const char* line, size_t length, void* context)
{
    auto* const list = static_cast<line_list*>(context);
    size_t indent = 0;
    const size_t continuation = description_column(line, length < widest_line ? length : widest_line);
    while (indent + length > widest_line) {
        size_t cut = widest_line - indent;
        while (cut > 0 && line[cut] != ' ')
            --cut;
        if (cut == 0)
            break;
        add_line(list, line, cut, indent);
        while (cut < length && line[cut] == ' ')
            ++cut;
        line += cut;
        length -= cut;
        indent = continuation;
    }
    add_line(list, line, length, indent);
}

void free_help_lines()
{
    if (help_lines == nullptr)
        return;
    for (char** line = help_lines; *line != nullptr; ++line)
        free(*line);
    free(help_lines);
    help_lines = nullptr;
}

}  // namespace

int wk_shell_load(wk_shell_writer writer, const volatile sig_atomic_t* interrupt)
{
    bindtextdomain(text_domain, WK_LOCALE_DIR);
    shell_writer = writer;
    set_diagnostic_writer(write_to_shell);
    interrupt_flag = interrupt;
    line_list list{nullptr, 0, 0, false};
    for_each_help_line(take_line, &list);
    help_lines = list.lines;
    if (list.failed) {
        free_help_lines();
        return -1;
    }
    return 0;
}

char* const* wk_shell_help_lines() { return help_lines; }

void wk_shell_unload()
{
    free_help_lines();
    free_quote_slots();
    set_diagnostic_writer(nullptr);
    interrupt_flag = nullptr;
}

int wk_shell_evaluate(int argc, char** argv, int bracket)
{
    int status;
    if (bracket == 0) {
        status = evaluate_operands(argc, argv);
    } else {
        switch (bracket_request_of(argc, argv)) {
        case bracket_request::help: write_usage(); return -1;
        case bracket_request::version: write_version("["); return -1;
        case bracket_request::expression: break;
        }
        status = evaluate_bracket_operands(argc, argv);
    }
    // The slots of an error's operands are the one thing a call leaves: gone before the next.
    free_quote_slots();
    return status;
}

const char* wk_shell_memory_exhausted() { return catalogue_text("memory exhausted"); }
