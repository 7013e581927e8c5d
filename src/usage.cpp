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
#ifndef WK_VERSION
#error "WK_VERSION must be defined by the build"
#endif

namespace {

// Used in two ways by print_trailer: its characters are matched against the table and appended to
// the documentation address, and its own address marks the case where no row matched.
constexpr char program[] = "test";

// A row redirects the manual reference of one program to a differently named node. The look-up
// stops at the first null program, so new rows go before the empty one.
struct manual_node {
    const char* program;
    const char* node;
};

// Programs documented under another program's node; the empty row ends the table.
constexpr manual_node manual_nodes[] = {
    {"[", "test invocation"},
    {nullptr, nullptr},
};

// Marks a message for the catalogue template where it is not looked up on the spot.
#define N_(text) text

// The pieces of the full help, in order, each looked up by itself so that each can be
// translated by itself. The last is a format for the name of the shell's own version.
struct help_piece {
    // Untranslated text, which serves both as the catalogue key and as the output when there is no
    // translation. It must not be empty: gettext answers an empty key with the catalogue's header.
    const char* text;
    // When true, text goes through printf with exactly one string argument, so it and its
    // translations may hold a single %s and must double any other percent sign. When false, fputs
    // writes it and a percent sign is literal.
    bool names_shell_version;
};

// Pieces are written back to back with nothing between them, so each supplies its own newlines; a
// leading one makes the blank line between sections.
constexpr help_piece help_pieces[] = {
    {N_("Usage: test EXPRESSION\n"
        "  or:  test\n"
        "  or:  [ EXPRESSION ]\n"
        "  or:  [ ]\n"
        "  or:  [ OPTION\n"),
     false},
    {N_("Exit with the status determined by EXPRESSION.\n\n"), false},
    {N_("      --help        display this help and exit\n"), false},
    {N_("      --version     output version information and exit\n"), false},
    {N_("\n"
        "An omitted EXPRESSION defaults to false.  Otherwise,\n"
        "EXPRESSION is true or false and sets exit status.  It is one of:\n"),
     false},
    {N_("\n"
        "  ( EXPRESSION )               EXPRESSION is true\n"
        "  ! EXPRESSION                 EXPRESSION is false\n"
        "  EXPRESSION1 -a EXPRESSION2   both EXPRESSION1 and EXPRESSION2 are true\n"
        "  EXPRESSION1 -o EXPRESSION2   either EXPRESSION1 or EXPRESSION2 is true\n"),
     false},
    {N_("\n"
        "  -n STRING            the length of STRING is nonzero\n"
        "  STRING               equivalent to -n STRING\n"
        "  -z STRING            the length of STRING is zero\n"
        "  STRING1 = STRING2    the strings are equal\n"
        "  STRING1 != STRING2   the strings are not equal\n"),
     false},
    {N_("\n"
        "  INTEGER1 -eq INTEGER2   INTEGER1 is equal to INTEGER2\n"
        "  INTEGER1 -ge INTEGER2   INTEGER1 is greater than or equal to INTEGER2\n"
        "  INTEGER1 -gt INTEGER2   INTEGER1 is greater than INTEGER2\n"
        "  INTEGER1 -le INTEGER2   INTEGER1 is less than or equal to INTEGER2\n"
        "  INTEGER1 -lt INTEGER2   INTEGER1 is less than INTEGER2\n"
        "  INTEGER1 -ne INTEGER2   INTEGER1 is not equal to INTEGER2\n"),
     false},
    {N_("\n"
        "  FILE1 -ef FILE2   FILE1 and FILE2 have the same device and inode numbers\n"
        "  FILE1 -nt FILE2   FILE1 is newer (modification date) than FILE2\n"
        "  FILE1 -ot FILE2   FILE1 is older than FILE2\n"),
     false},
    {N_("\n"
        "  -b FILE     FILE exists and is block special\n"
        "  -c FILE     FILE exists and is character special\n"
        "  -d FILE     FILE exists and is a directory\n"
        "  -e FILE     FILE exists\n"),
     false},
    {N_("  -f FILE     FILE exists and is a regular file\n"
        "  -g FILE     FILE exists and is set-group-ID\n"
        "  -G FILE     FILE exists and is owned by the effective group ID\n"
        "  -h FILE     FILE exists and is a symbolic link (same as -L)\n"
        "  -k FILE     FILE exists and has its sticky bit set\n"),
     false},
    {N_("  -L FILE     FILE exists and is a symbolic link (same as -h)\n"
        "  -N FILE     FILE exists and has been modified since it was last read\n"
        "  -O FILE     FILE exists and is owned by the effective user ID\n"
        "  -p FILE     FILE exists and is a named pipe\n"
        "  -r FILE     FILE exists and the user has read access\n"
        "  -s FILE     FILE exists and has a size greater than zero\n"),
     false},
    {N_("  -S FILE     FILE exists and is a socket\n"
        "  -t FD       file descriptor FD is opened on a terminal\n"
        "  -u FILE     FILE exists and its set-user-ID bit is set\n"
        "  -w FILE     FILE exists and the user has write access\n"
        "  -x FILE     FILE exists and the user has execute (or search) access\n"),
     false},
    {N_("\n"
        "Except for -h and -L, all FILE-related tests dereference symbolic links.\n"
        "Beware that parentheses need to be escaped (e.g., by backslashes) for shells.\n"
        "INTEGER may also be -l STRING, which evaluates to the length of STRING.\n"),
     false},
    {N_("\n"
        "Binary -a and -o are ambiguous.  Use 'test EXPR1 && test EXPR2'\n"
        "or 'test EXPR1 || test EXPR2' instead.\n"),
     false},
    {N_("\n'[' honors --help and --version, but 'test' treats them as STRINGs.\n"), false},
    {N_("\n"
        "Your shell may have its own version of %s, which usually supersedes\n"
        "the version described here.  Please refer to your shell's documentation\n"
        "for details about the options it supports.\n"),
     true},
};

// Relies on the caller having run prepare_locale: otherwise the setlocale query below could see
// the start-up "C" locale instead of the user's.
void print_trailer()
{
    // Still this same pointer after the loop means that no row matched.
    const char* node = program;
    for (const manual_node* row = manual_nodes; row->program != nullptr; ++row) {
        if (strcmp(program, row->program) == 0) {
            node = row->node;
            break;
        }
    }
    printf(dcgettext(text_domain, "\n%s online help: <%s>\n", LC_MESSAGES), package_name, WK_HOME_PAGE_URL);
    // English needs no pointer to the translators; the C and POSIX locales get it.
    const char* const messages_locale = setlocale(LC_MESSAGES, nullptr);
    // The underscore is part of the match: "en_GB.UTF-8" skips the line, while "de_DE.UTF-8", "C"
    // and a bare "en" print it.
    if (messages_locale != nullptr && strncmp(messages_locale, "en_", 3) != 0)
        fputs(dcgettext(text_domain, "Report any translation bugs to <" WK_TRANSLATION_TEAM_URL ">\n",
                        LC_MESSAGES),
              stdout);
    // The two strings adjoin, so any separator before "test" has to be the end of
    // WK_HOME_PAGE_URL.
    printf(dcgettext(text_domain, "Full documentation <%s%s>\n", LC_MESSAGES), WK_HOME_PAGE_URL, program);
    // The comparison is of pointers, not text. No row names "test", so node is still program and
    // the reference reads "test invocation"; a node taken from the table already carries its full
    // name and gets no suffix.
    printf(dcgettext(text_domain, "or available locally via: info '(wrenkit) %s%s'\n", LC_MESSAGES), node,
           node == program ? " invocation" : "");
}

}  // namespace

// Never returns: status 0 writes the full help to stdout, any other a one-line hint to stderr, and
// both exit. The help case in bracket.cpp has no break and depends on this.
void print_usage(int status)
{
    // start_up only registers the locale set-up, so it has to be run before the first dcgettext,
    // which would otherwise find no translation.
    prepare_locale();
    if (status != 0) {
        fprintf(stderr, dcgettext(text_domain, "Try '%s --help' for more information.\n", LC_MESSAGES),
                stored_program_name);
        // exit still runs the stream check that start_up registered with atexit.
        exit(status);
    }
    write_usage();
    exit(0);
}

// Unlike print_usage, returns to its caller once the text is written.
void write_usage()
{
    prepare_locale();
    for (const help_piece& piece : help_pieces) {
        const char* const text = dcgettext(text_domain, piece.text, LC_MESSAGES);
        if (piece.names_shell_version)
            printf(text, dcgettext(text_domain, "test and/or [", LC_MESSAGES));
        else
            fputs(text, stdout);
    }
    print_trailer();
}

// Passes the help to take line by line, in table order and untranslated, without the trailer. A
// line is not NUL-terminated: it points into the constant text, and length, which excludes the
// newline, is its only bound.
void for_each_help_line(void (*take)(const char* line, size_t length, void* context), void* context)
{
    for (const help_piece& piece : help_pieces) {
        // Inside a shell the shell's own version is the one described.
        if (piece.names_shell_version)
            continue;
        const char* text = piece.text;
        while (*text != '\0') {
            // strchrnul gives the terminating NUL when no newline is left, so end is never null
            // and a last line without a newline is still delivered.
            const char* const end = strchrnul(text, '\n');
            // Blank lines are delivered too: a piece starting with a newline gives a first call of
            // length 0.
            take(text, static_cast<size_t>(end - text), context);
            // Steps over a newline but never over the NUL. For "ab\ncd\n" the calls have lengths 2
            // and 2, and the final newline adds no empty third line.
            text = *end == '\n' ? end + 1 : end;
        }
    }
}

// The parameter hides the file's constant of the same name, so the caller decides the name shown:
// bracket.cpp passes "[".
void write_version(const char* program)
{
    prepare_locale();
    // TRANSLATORS: the program name, the package name and its version.
    printf(catalogue_text("%s (%s) %s\n"), program, package_name, WK_VERSION);
    fputs(catalogue_text("Licensed under the MIT License: you may use, copy, modify and distribute it.\n"
                         "There is no warranty of any kind.\n"),
          stdout);
}
