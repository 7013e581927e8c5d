// The unary tests: string length, file type and mode, ownership, access, terminals.
#include "src/unary_operators.h"

#include "src/arguments.h"
#include "src/file_times.h"
#include "src/integers.h"
#include "support/process/locale_setup.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A failed stat or lstat only makes a file test false: nothing is reported.
bool stat_type_is(const char* name, mode_t type)
{
    struct stat status;
    return stat(name, &status) == 0 && (status.st_mode & S_IFMT) == type;
}

bool stat_mode_has(const char* name, mode_t bits)
{
    struct stat status;
    return stat(name, &status) == 0 && (status.st_mode & bits) != 0;
}

bool is_block_device(const char* name) { return stat_type_is(name, S_IFBLK); }
bool is_character_device(const char* name) { return stat_type_is(name, S_IFCHR); }
bool is_directory(const char* name) { return stat_type_is(name, S_IFDIR); }
bool is_regular_file(const char* name) { return stat_type_is(name, S_IFREG); }
bool is_fifo(const char* name) { return stat_type_is(name, S_IFIFO); }
bool is_socket(const char* name) { return stat_type_is(name, S_IFSOCK); }
bool is_set_group_id(const char* name) { return stat_mode_has(name, S_ISGID); }
bool is_set_user_id(const char* name) { return stat_mode_has(name, S_ISUID); }
bool is_sticky(const char* name) { return stat_mode_has(name, S_ISVTX); }
bool is_readable(const char* name) { return euidaccess(name, R_OK) == 0; }
bool is_writable(const char* name) { return euidaccess(name, W_OK) == 0; }
bool is_executable(const char* name) { return euidaccess(name, X_OK) == 0; }
bool is_nonempty_string(const char* text) { return text[0] != '\0'; }
bool is_empty_string(const char* text) { return text[0] == '\0'; }

bool exists(const char* name)
{
    struct stat status;
    return stat(name, &status) == 0;
}

bool is_symbolic_link(const char* name)
{
    struct stat status;
    return lstat(name, &status) == 0 && S_ISLNK(status.st_mode);
}

bool is_nonempty_file(const char* name)
{
    struct stat status;
    return stat(name, &status) == 0 && int64_t{status.st_size} > 0;
}

bool modified_since_read(const char* name)
{
    struct stat status;
    if (stat(name, &status) != 0)
        return false;
    return compare_file_times(file_time_of(status.st_mtim), file_time_of(status.st_atim)) > 0;
}

// getegid and geteuid cannot fail on Linux; an id of all bits set counts as a failure only
// when errno says so.
bool is_owned_by_effective_id(const char* name, bool by_group)
{
    struct stat status;
    if (stat(name, &status) != 0)
        return false;
    errno = 0;
    const uint32_t id = by_group ? getegid() : geteuid();
    if (id == UINT32_MAX && errno != 0)
        return false;
    return uint32_t{by_group ? status.st_gid : status.st_uid} == id;
}

bool is_owned_by_effective_group(const char* name) { return is_owned_by_effective_id(name, true); }
bool is_owned_by_effective_user(const char* name) { return is_owned_by_effective_id(name, false); }

bool is_terminal(const char* operand)
{
    const char* const number = parse_integer_operand(operand);
    if (number == nullptr)
        return false;
    errno = 0;
    // strtol asks the locale about the first byte only: a digit, never white space, or a "-",
    // about which parse_integer_operand has asked the locale already.
    const long fd = strtol(number, nullptr, 10);
    // Where long is wider than a descriptor, a value no descriptor can have is simply false.
    if (errno == ERANGE || fd < 0 || fd > INT_MAX)
        return false;
    return isatty(static_cast<int>(fd)) != 0;
}

struct unary_test {
    char letter;
    bool (*holds)(const char* operand);
};

constexpr unary_test unary_tests[] = {
    {'b', is_block_device},
    {'c', is_character_device},
    {'d', is_directory},
    {'e', exists},
    {'f', is_regular_file},
    {'g', is_set_group_id},
    {'G', is_owned_by_effective_group},
    {'h', is_symbolic_link},
    {'k', is_sticky},
    {'L', is_symbolic_link},
    {'n', is_nonempty_string},
    {'N', modified_since_read},
    {'O', is_owned_by_effective_user},
    {'p', is_fifo},
    {'r', is_readable},
    {'s', is_nonempty_file},
    {'S', is_socket},
    {'t', is_terminal},
    {'u', is_set_user_id},
    {'w', is_writable},
    {'x', is_executable},
    {'z', is_empty_string},
};

}  // namespace

bool unary_predicate()
{
    const int p = args.arg_pos;
    const char letter = args.arg_list[p][1];
    for (const unary_test& test : unary_tests) {
        if (test.letter != letter)
            continue;
        args.arg_pos = p + 1;
        if (p + 1 >= args.arg_count)
            return missing_argument_error();
        args.arg_pos = p + 2;
        return test.holds(args.arg_list[p + 1]);
    }
    return syntax_error(catalogue_text("%s: unary operator expected"), args.arg_list[p]);
}
