/* detach REPORT DIR: detaches with daemon(0, 0) from the installed object, then writes to REPORT
   what the detached process is: a child, session leader, its working directory, and where its
   standard streams lead. */
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int daemon(int nochdir, int noclose);

static void stream(FILE* report, const char* name, int fd)
{
    char link[64], target[PATH_MAX] = "";
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    fprintf(report, "%s: %s\n", name, length > 0 ? target : "closed");
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const pid_t parent = getpid();
    if (daemon(0, 0) != 0) {
        perror("daemon");
        return 1;
    }
    FILE* report = fopen(argv[1], "w");
    if (report == NULL)
        return 1;
    char cwd[PATH_MAX] = "";
    fprintf(report, "session leader: %s\n", getsid(0) == getpid() ? "yes" : "no");
    fprintf(report, "working directory: %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    stream(report, "stdin", 0);
    stream(report, "stdout", 1);
    stream(report, "stderr", 2);
    fprintf(report, "forked: %s\n", getpid() != parent ? "yes" : "no");
    fputs("done\n", report);
    return fclose(report) == 0 ? 0 : 1;
}
