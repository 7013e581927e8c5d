#pragma once

// The evaluator's argument state, set once by main and read by the grammar and the operators.
// The strings are never copied or modified; arg_pos only grows and never passes arg_count.
extern char** arg_list;  // argv as main received it; arg_list[arg_count] is the null entry
extern int arg_count;  // entries that take part, the program name included
extern int arg_pos;  // index of the next operand not yet consumed

// Every evaluator error leaves through one of these: one diagnostic line, then exit status 2
// through exit(), so that the at-exit stream check still runs. The format is already
// translated and the arguments already quoted.
[[noreturn]] void syntax_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void missing_argument_error();

// Sets the argument state to argv (argv[argc] must be the null entry), evaluates the operands and
// checks that every one was used. Returns the exit status: 0 true, 1 false or no operands.
int evaluate_operands(int argc, char** argv);
