// The help text of the condition evaluator.
#include "src/usage.h"

#include "support/process/locale_setup.h"
#include "support/process/program_name.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

#ifndef WK_HOME_PAGE_URL
#error "WK_HOME_PAGE_URL must be defined by the build"
#endif
#ifndef WK_TRANSLATION_TEAM_URL
#error "WK_TRANSLATION_TEAM_URL must be defined by the build"
#endif

namespace {

constexpr char package_name[] = "Halden wrenkit";
constexpr char program[] = "test";

struct manual_node {
    const char* program;
    const char* node;
};

// Programs documented under another program's node; the empty row ends the table.
constexpr manual_node manual_nodes[] = {
    {"[", "test invocation"},
    {nullptr, nullptr},
};

void print_trailer()
{
    const char* node = program;
    for (const manual_node* row = manual_nodes; row->program != nullptr; ++row) {
        if (strcmp(program, row->program) == 0) {
            node = row->node;
            break;
        }
    }
    printf(dcgettext(nullptr, "\n%s online help: <%s>\n", LC_MESSAGES), package_name, WK_HOME_PAGE_URL);
    // English needs no pointer to the translators; the C and POSIX locales get it.
    const char* const messages_locale = setlocale(LC_MESSAGES, nullptr);
    if (messages_locale != nullptr && strncmp(messages_locale, "en_", 3) != 0)
        fputs(
            dcgettext(nullptr, "Report any translation bugs to <" WK_TRANSLATION_TEAM_URL ">\n", LC_MESSAGES),
            stdout);
    printf(dcgettext(nullptr, "Full documentation <%s%s>\n", LC_MESSAGES), WK_HOME_PAGE_URL, program);
    printf(dcgettext(nullptr, "or available locally via: info '(wrenkit) %s%s'\n", LC_MESSAGES), node,
           node == program ? " invocation" : "");
}

}  // namespace

void print_usage(int status)
{
    prepare_locale();
    if (status != 0) {
        fprintf(stderr, dcgettext(nullptr, "Try '%s --help' for more information.\n", LC_MESSAGES),
                stored_program_name);
        exit(status);
    }
    // One piece at a time, so that each can be translated by itself.
    fputs(dcgettext(nullptr,
                    "Usage: test EXPRESSION\n"
                    "  or:  test\n"
                    "  or:  [ EXPRESSION ]\n"
                    "  or:  [ ]\n"
                    "  or:  [ OPTION\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr, "Exit with the status determined by EXPRESSION.\n\n", LC_MESSAGES), stdout);
    fputs(dcgettext(nullptr, "      --help        display this help and exit\n", LC_MESSAGES), stdout);
    fputs(dcgettext(nullptr, "      --version     output version information and exit\n", LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "\n"
                    "An omitted EXPRESSION defaults to false.  Otherwise,\n"
                    "EXPRESSION is true or false and sets exit status.  It is one of:\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "\n"
                    "  ( EXPRESSION )               EXPRESSION is true\n"
                    "  ! EXPRESSION                 EXPRESSION is false\n"
                    "  EXPRESSION1 -a EXPRESSION2   both EXPRESSION1 and EXPRESSION2 are true\n"
                    "  EXPRESSION1 -o EXPRESSION2   either EXPRESSION1 or EXPRESSION2 is true\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "\n"
                    "  -n STRING            the length of STRING is nonzero\n"
                    "  STRING               equivalent to -n STRING\n"
                    "  -z STRING            the length of STRING is zero\n"
                    "  STRING1 = STRING2    the strings are equal\n"
                    "  STRING1 != STRING2   the strings are not equal\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "\n"
                    "  INTEGER1 -eq INTEGER2   INTEGER1 is equal to INTEGER2\n"
                    "  INTEGER1 -ge INTEGER2   INTEGER1 is greater than or equal to INTEGER2\n"
                    "  INTEGER1 -gt INTEGER2   INTEGER1 is greater than INTEGER2\n"
                    "  INTEGER1 -le INTEGER2   INTEGER1 is less than or equal to INTEGER2\n"
                    "  INTEGER1 -lt INTEGER2   INTEGER1 is less than INTEGER2\n"
                    "  INTEGER1 -ne INTEGER2   INTEGER1 is not equal to INTEGER2\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "\n"
                    "  FILE1 -ef FILE2   FILE1 and FILE2 have the same device and inode numbers\n"
                    "  FILE1 -nt FILE2   FILE1 is newer (modification date) than FILE2\n"
                    "  FILE1 -ot FILE2   FILE1 is older than FILE2\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "\n"
                    "  -b FILE     FILE exists and is block special\n"
                    "  -c FILE     FILE exists and is character special\n"
                    "  -d FILE     FILE exists and is a directory\n"
                    "  -e FILE     FILE exists\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "  -f FILE     FILE exists and is a regular file\n"
                    "  -g FILE     FILE exists and is set-group-ID\n"
                    "  -G FILE     FILE exists and is owned by the effective group ID\n"
                    "  -h FILE     FILE exists and is a symbolic link (same as -L)\n"
                    "  -k FILE     FILE exists and has its sticky bit set\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "  -L FILE     FILE exists and is a symbolic link (same as -h)\n"
                    "  -N FILE     FILE exists and has been modified since it was last read\n"
                    "  -O FILE     FILE exists and is owned by the effective user ID\n"
                    "  -p FILE     FILE exists and is a named pipe\n"
                    "  -r FILE     FILE exists and the user has read access\n"
                    "  -s FILE     FILE exists and has a size greater than zero\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "  -S FILE     FILE exists and is a socket\n"
                    "  -t FD       file descriptor FD is opened on a terminal\n"
                    "  -u FILE     FILE exists and its set-user-ID bit is set\n"
                    "  -w FILE     FILE exists and the user has write access\n"
                    "  -x FILE     FILE exists and the user has execute (or search) access\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "\n"
                    "Except for -h and -L, all FILE-related tests dereference symbolic links.\n"
                    "Beware that parentheses need to be escaped (e.g., by backslashes) for shells.\n"
                    "INTEGER may also be -l STRING, which evaluates to the length of STRING.\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr,
                    "\n"
                    "Binary -a and -o are ambiguous.  Use 'test EXPR1 && test EXPR2'\n"
                    "or 'test EXPR1 || test EXPR2' instead.\n",
                    LC_MESSAGES),
          stdout);
    fputs(dcgettext(nullptr, "\n'[' honors --help and --version, but 'test' treats them as STRINGs.\n",
                    LC_MESSAGES),
          stdout);
    printf(dcgettext(nullptr,
                     "\n"
                     "Your shell may have its own version of %s, which usually supersedes\n"
                     "the version described here.  Please refer to your shell's documentation\n"
                     "for details about the options it supports.\n",
                     LC_MESSAGES),
           dcgettext(nullptr, "test and/or [", LC_MESSAGES));
    print_trailer();
    exit(0);
}
