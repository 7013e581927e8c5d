/* startup_timer ROUNDS NAME PROGRAM ARGUMENTS [NAME PROGRAM ARGUMENTS]...
   Runs each program once per round, interleaved, and prints the median and the 10th and 90th
   percentiles of its whole-process wall time (spawn to reaped), and each median's ratio to the
   first. ARGUMENTS is a file of NUL-terminated operands; argv[0] is "test" for every program.
   Standard output and error go to /dev/null; the stack limit is raised so that argument lists
   of several MiB fit. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

struct subject {
    const char* name;
    const char* program;
    char** argv;
    double* microseconds;
};

static char** read_arguments(const char* file_name)
{
    FILE* const file = fopen(file_name, "rb");
    if (file == NULL) {
        perror(file_name);
        exit(2);
    }
    size_t size = 0, capacity = 1 << 20;
    char* text = malloc(capacity);
    size_t n;
    while ((n = fread(text + size, 1, capacity - size, file)) > 0) {
        size += n;
        if (size == capacity)
            text = realloc(text, capacity *= 2);
    }
    fclose(file);
    size_t count = 0;
    for (size_t i = 0; i < size; ++i)
        count += text[i] == '\0';
    char** argv = malloc((count + 2) * sizeof *argv);
    argv[0] = "test";
    size_t k = 1;
    for (size_t i = 0; i < size; i += strlen(text + i) + 1)
        argv[k++] = text + i;
    argv[k] = NULL;
    return argv;
}

static double run_once(const struct subject* s, const posix_spawn_file_actions_t* actions)
{
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    if (posix_spawn(&pid, s->program, actions, NULL, s->argv, environ) != 0) {
        perror(s->program);
        exit(2);
    }
    int status;
    waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status)) {
        fprintf(stderr, "%s ended abnormally\n", s->name);
        exit(2);
    }
    return (end.tv_sec - start.tv_sec) * 1e6 + (end.tv_nsec - start.tv_nsec) / 1e3;
}

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv)
{
    if (argc < 5 || (argc - 2) % 3 != 0) {
        fprintf(stderr, "usage: startup_timer ROUNDS NAME PROGRAM ARGUMENTS...\n");
        return 2;
    }
    const int rounds = atoi(argv[1]);
    const int count = (argc - 2) / 3;
    struct rlimit stack = {64 << 20, 64 << 20};
    setrlimit(RLIMIT_STACK, &stack);

    struct subject subjects[count];
    for (int i = 0; i < count; ++i) {
        subjects[i].name = argv[2 + 3 * i];
        subjects[i].program = argv[3 + 3 * i];
        subjects[i].argv = read_arguments(argv[4 + 3 * i]);
        subjects[i].microseconds = malloc(rounds * sizeof(double));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    for (int i = 0; i < count; ++i) /* warm the caches once */
        run_once(&subjects[i], &actions);
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < count; ++i)
            subjects[i].microseconds[r] = run_once(&subjects[i], &actions);

    double first_median = 0;
    for (int i = 0; i < count; ++i) {
        double* t = subjects[i].microseconds;
        qsort(t, rounds, sizeof *t, by_value);
        const double median = t[rounds / 2];
        if (i == 0)
            first_median = median;
        printf("%-36s median %9.1f us   p10 %9.1f   p90 %9.1f   ratio %.3f\n", subjects[i].name, median,
               t[rounds / 10], t[rounds * 9 / 10], median / first_median);
    }
    return 0;
}
