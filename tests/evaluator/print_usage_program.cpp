// print_usage_program STATUS: starts as test does, then prints the help text with that status.
// test itself never prints it.
#include "src/start_up.h"
#include "src/usage.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    start_up(argv[0]);
    print_usage(argc > 1 ? atoi(argv[1]) : 0);
}
