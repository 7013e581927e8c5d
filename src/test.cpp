// Entry point of test: the process set-up, then the operands handed to the grammar.
#include "src/arguments.h"
#include "src/start_up.h"

int main(int argc, char** argv)
{
    start_up(argv[0]);
    return evaluate_operands(argc, argv);
}
