/* test and [ as bash loadable builtins: `enable -f wrenkit test [`. bash finds each builtin by
   the symbol NAME_struct, and calls NAME_builtin_load and NAME_builtin_unload around it; nothing
   else of this object is visible, so that no name of ours meets one of the shell's. */
#include <config.h>

#include <stdlib.h>

/* bash's headers in the order its own loadables include them: each needs the one before. */
/* clang-format off */
#include "builtins.h"
#include "shell.h"
#include "common.h"
/* clang-format on */

#include "loadable/shell_entry.h"

#define VISIBLE __attribute__((visibility("default")))

/* Both builtins come from one object: the set-up runs once for the first, the release after the
   last. */
static int loaded_count = 0;

static void write_diagnostic(const char* message) { builtin_error("%s", message); }

/* The words as an argument vector with the command's name in front and the null entry behind. */
static int run(WORD_LIST* words, char* name, int bracket)
{
    int argc = 1;
    for (WORD_LIST* word = words; word != NULL; word = word->next)
        ++argc;
    char** const argv = malloc((size_t)(argc + 1) * sizeof *argv);
    if (argv == NULL) {
        builtin_error("%s", wk_shell_memory_exhausted());
        return 2;
    }
    argv[0] = name;
    int i = 1;
    for (WORD_LIST* word = words; word != NULL; word = word->next)
        argv[i++] = word->word->word;
    argv[argc] = NULL;
    int status = wk_shell_evaluate(argc, argv, bracket);
    free(argv);
    if (status < 0)
        status = sh_chkwrite(EXECUTION_SUCCESS);
    return status;
}

static int test_builtin(WORD_LIST* words) { return run(words, "test", 0); }
static int bracket_builtin(WORD_LIST* words) { return run(words, "[", 1); }

static char* const no_help[] = {NULL};

struct builtin test_struct VISIBLE = {
    "test", test_builtin, BUILTIN_ENABLED, no_help, "test [expr]", 0,
};
struct builtin bracket_struct __asm__("\"[_struct\"") VISIBLE = {
    "[", bracket_builtin, BUILTIN_ENABLED, no_help, "[ arg... ]", 0,
};

static int load(void)
{
    if (loaded_count == 0) {
        if (wk_shell_load(write_diagnostic, &interrupt_state) != 0) {
            builtin_error("%s", wk_shell_memory_exhausted());
            wk_shell_unload();
            return 0;
        }
        char* const* const lines = wk_shell_help_lines();
        test_struct.long_doc = lines;
        bracket_struct.long_doc = lines;
    }
    ++loaded_count;
    return 1;
}

static void unload(void)
{
    if (--loaded_count > 0)
        return;
    test_struct.long_doc = no_help;
    bracket_struct.long_doc = no_help;
    wk_shell_unload();
}

VISIBLE int test_builtin_load(char* name)
{
    (void)name;
    return load();
}
VISIBLE void test_builtin_unload(char* name)
{
    (void)name;
    unload();
}
VISIBLE int bracket_builtin_load(char* name) __asm__("\"[_builtin_load\"");
VISIBLE void bracket_builtin_unload(char* name) __asm__("\"[_builtin_unload\"");
int bracket_builtin_load(char* name)
{
    (void)name;
    return load();
}
void bracket_builtin_unload(char* name)
{
    (void)name;
    unload();
}
