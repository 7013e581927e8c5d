/* spawn ARGV0 PROGRAM [ARG...], a bash loadable builtin for the test drivers: runs PROGRAM (a
   path) with ARGV0 as its argv[0], the shell's exported variables and the shell's descriptors as
   the builtin's redirections leave them, and gives its status as the shell would (128 + N after
   signal N): what `(exec -a ARGV0 PROGRAM ARG...)` does, without the shell's fork. On an emulated
   system a fork of the shell costs more than the run of the program itself, and the drivers run
   thousands. posix_spawn starts the program from the shell's memory, with nothing copied. */
#include <config.h>

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

/* bash's headers in the order its own loadables include them: each needs the one before. */
/* clang-format off */
#include "builtins.h"
#include "shell.h"
#include "common.h"
/* clang-format on */

#define VISIBLE __attribute__((visibility("default")))

/* The child's status as the shell reports a command's. */
static int shell_status(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

static int spawn_builtin(WORD_LIST* words)
{
    int argc = 0;
    for (WORD_LIST* word = words; word != NULL; word = word->next)
        ++argc;
    if (argc < 2) {
        builtin_usage();
        return EX_USAGE;
    }
    const char* const program = words->next->word->word;
    if (strchr(program, '/') == NULL) {
        builtin_error("%s: not a path", program);
        return EX_NOTFOUND;
    }
    /* ARGV0, then the arguments after PROGRAM. */
    char** const argv = malloc((size_t)argc * sizeof *argv);
    if (argv == NULL) {
        builtin_error("%s", strerror(ENOMEM));
        return EXECUTION_FAILURE;
    }
    int i = 0;
    argv[i++] = words->word->word;
    for (WORD_LIST* word = words->next->next; word != NULL; word = word->next)
        argv[i++] = word->word->word;
    argv[i] = NULL;
    maybe_make_export_env();

    /* The shell's own handler reaps any child it hears of: SIGCHLD waits until this one is reaped
       here. The program starts with the mask the shell had. */
    sigset_t child_signal, mask;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_signal, &mask);
    posix_spawnattr_t attributes;
    int error = posix_spawnattr_init(&attributes);
    if (error == 0)
        error = posix_spawnattr_setsigmask(&attributes, &mask);
    if (error == 0)
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    if (error == 0)
        error = posix_spawn(&child, program, NULL, &attributes, argv, export_env);
    posix_spawnattr_destroy(&attributes);
    free(argv);
    int result = EXECUTION_FAILURE;
    if (error != 0) {
        builtin_error("%s: %s", program, strerror(error));
        result = error == ENOENT ? EX_NOTFOUND : EX_NOEXEC;
    } else {
        int status = 0;
        pid_t waited;
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        if (waited == child)
            result = shell_status(status);
        else
            builtin_error("%s: %s", program, strerror(errno));
    }
    sigprocmask(SIG_SETMASK, &mask, NULL);
    return result;
}

static char* const spawn_doc[] = {
    "Run PROGRAM with ARGV0 as its name, as (exec -a ARGV0 PROGRAM ARG...) would.",
    NULL,
};

struct builtin spawn_struct VISIBLE = {
    "spawn", spawn_builtin, BUILTIN_ENABLED, spawn_doc, "spawn argv0 program [arg ...]", 0,
};
