// write_at_exit_program TEXT: starts as test does and writes TEXT to standard output, so that
// the at-exit check of the streams is the first thing to need the locale when the write fails.
#include "src/start_up.h"

#include <cstdio>

int main(int argc, char** argv)
{
    start_up(argv[0]);
    if (argc > 1)
        fputs(argv[1], stdout);
    return 0;
}
