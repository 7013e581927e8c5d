// The binary tests: string and integer comparisons, file times and file identity.
#include "src/binary_operators.h"

#include "src/arguments.h"
#include "src/file_times.h"
#include "src/integers.h"
#include "src/internal_assertion.h"
#include "support/process/locale_setup.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

namespace {

enum class binary_kind : uint8_t {
    string_equal,
    string_not_equal,
    newer_than,
    older_than,
    same_file,
    integer_equal,
    integer_not_equal,
    integer_less,
    integer_less_equal,
    integer_greater,
    integer_greater_equal,
};

struct binary_token {
    std::string_view text;
    binary_kind kind;
};

constexpr binary_token binary_tokens[] = {
    {"=", binary_kind::string_equal},      {"==", binary_kind::string_equal},
    {"!=", binary_kind::string_not_equal}, {"-nt", binary_kind::newer_than},
    {"-ot", binary_kind::older_than},      {"-ef", binary_kind::same_file},
    {"-eq", binary_kind::integer_equal},   {"-ne", binary_kind::integer_not_equal},
    {"-lt", binary_kind::integer_less},    {"-le", binary_kind::integer_less_equal},
    {"-gt", binary_kind::integer_greater}, {"-ge", binary_kind::integer_greater_equal},
};

const binary_token* find_binary_token(const char* argument)
{
    for (const binary_token& token : binary_tokens)
        if (token.text == argument)
            return &token;
    return nullptr;
}

// An integer side: the length of the string after "-l", or the validated operand itself.
const char* integer_text(bool is_length, const char* argument, char* buffer)
{
    if (is_length)
        return unsigned_to_decimal(strlen(argument), buffer);
    return parse_integer_operand(argument);
}

bool integer_relation(binary_kind kind, int op, bool length_on_left, bool length_on_right)
{
    char left_buffer[decimal_buffer_size];
    char right_buffer[decimal_buffer_size];
    // The left side is validated first, so when both are invalid the message names it.
    const char* left = integer_text(length_on_left, args.arg_list[op - 1], left_buffer);
    if (left == nullptr)
        return false;
    const char* right = integer_text(length_on_right, args.arg_list[op + 1 + length_on_right], right_buffer);
    if (right == nullptr)
        return false;
    const int k = compare_decimal_strings(left, right);
    if (args.failed)
        return false;
    args.arg_pos += 3;
    switch (kind) {
    case binary_kind::integer_equal: return k == 0;
    case binary_kind::integer_not_equal: return k != 0;
    case binary_kind::integer_less: return k < 0;
    case binary_kind::integer_less_equal: return k <= 0;
    case binary_kind::integer_greater: return k > 0;
    case binary_kind::integer_greater_equal: return k >= 0;
    default: abort();
    }
}

// A missing left file makes -nt false and -ot true (when the right one exists), and the
// mirror image for a missing right file; both files are always queried.
bool file_time_relation(binary_kind kind, const char* left_name, const char* right_name)
{
    file_time left{};
    file_time right{};
    const bool have_left = modification_time_of(left_name, &left);
    const bool have_right = modification_time_of(right_name, &right);
    if (kind == binary_kind::newer_than)
        return have_left && (!have_right || compare_file_times(left, right) > 0);
    return have_right && (!have_left || compare_file_times(left, right) < 0);
}

bool same_file(const char* left_name, const char* right_name)
{
    struct stat left;
    struct stat right;
    return stat(left_name, &left) == 0 && stat(right_name, &right) == 0 && left.st_dev == right.st_dev
        && left.st_ino == right.st_ino;
}

bool no_length_accepted(binary_kind kind)
{
    if (kind == binary_kind::newer_than)
        return plain_error(catalogue_text("-nt does not accept -l"));
    if (kind == binary_kind::older_than)
        return plain_error(catalogue_text("-ot does not accept -l"));
    return plain_error(catalogue_text("-ef does not accept -l"));
}

}  // namespace

bool is_binary_op(const char* argument) { return find_binary_token(argument) != nullptr; }

bool modification_time_of(const char* file_name, file_time* time)
{
    struct stat status;
    if (stat(file_name, &status) != 0)
        return false;
    *time = file_time_of(status.st_mtim);
    return true;
}

bool binary_operator(bool length_on_left)
{
    if (length_on_left)
        ++args.arg_pos;
    const int op = args.arg_pos + 1;
    // A "-l" that is the last argument is an operand, not a length prefix.
    const bool length_on_right = op < args.arg_count - 2 && strcmp(args.arg_list[op + 1], "-l") == 0;
    if (length_on_right)
        args.arg_pos = op;

    const char* const op_text = args.arg_list[op];
    const binary_token* const token = find_binary_token(op_text);
    if (token == nullptr) {
        if (op_text[0] == '-')
            return syntax_error(catalogue_text("%s: unknown binary operator"), op_text);
        // A broken precondition of the callers: reading on would crash.
        evaluator_assert(0, 376, "binary_operator");
    }

    switch (token->kind) {
    case binary_kind::string_equal:
    case binary_kind::string_not_equal: {
        // With a right "-l", as on the left, the strings themselves are compared, not a length.
        const bool equal = strcmp(args.arg_list[op - 1], args.arg_list[op + 1 + length_on_right]) == 0;
        args.arg_pos += 3;
        return equal == (token->kind == binary_kind::string_equal);
    }
    case binary_kind::newer_than:
    case binary_kind::older_than:
    case binary_kind::same_file:
        args.arg_pos += 3;
        if (length_on_left || length_on_right)
            return no_length_accepted(token->kind);
        if (token->kind == binary_kind::same_file)
            return same_file(args.arg_list[op - 1], args.arg_list[op + 1]);
        return file_time_relation(token->kind, args.arg_list[op - 1], args.arg_list[op + 1]);
    default: return integer_relation(token->kind, op, length_on_left, length_on_right);
    }
}
