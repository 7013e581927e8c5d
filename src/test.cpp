#include "support/process/program_name.h"

int main(int argc, char** argv)
{
    (void)argc;
    record_program_name(argv[0]);
    return 1;
}
