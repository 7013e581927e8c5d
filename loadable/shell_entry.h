/* The evaluator as the builtins' glue calls it: plain C, so that bash's headers and ours never
   meet in one file. */
#ifndef WK_SHELL_ENTRY_H
#define WK_SHELL_ENTRY_H

#include <signal.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where each diagnostic goes: the message after the shell's own prefix. */
typedef void (*wk_shell_writer)(const char* message);

/* Once, at load: our catalogue domain bound, the writer and the shell's interrupt flag kept, the
   help's lines made for the shell's help (a null-terminated array, or null when memory ran
   out). 0 on success. */
int wk_shell_load(wk_shell_writer writer, const volatile sig_atomic_t* interrupt_flag);
char* const* wk_shell_help_lines(void);
/* At unload: everything released. */
void wk_shell_unload(void);

/* Runs test (bracket 0) or [ (bracket 1) on the words: 0 true, 1 false, 2 after a diagnostic; for
   [ --help and [ --version, -1 after the text was written to standard output, whose write
   errors are the caller's to check. argv[argc] must be null; argv is the caller's, and [ changes
   its last entry. */
int wk_shell_evaluate(int argc, char** argv, int bracket);

/* "memory exhausted", translated, for a failure of the glue's own allocation. */
const char* wk_shell_memory_exhausted(void);

#ifdef __cplusplus
}
#endif

#endif
