#pragma once
#include <csignal>

// The state of one evaluation, made fresh by evaluate_operands at every call and read by the
// grammar and the operators. The strings are never copied or modified; arg_pos only grows and
// never passes arg_count.
struct evaluation {
    char** arg_list;  // argv as the caller gave it; arg_list[arg_count] is the null entry
    int arg_count;  // entries that take part, the program name included
    int arg_pos;  // index of the next operand not yet consumed
    // An error was reported (or the caller's interrupt flag was seen): every function of the
    // evaluator that finds it set returns at once, whatever value it would give, and the
    // evaluation answers 2.
    bool failed;
};
extern evaluation args;

// Every evaluator error goes through one of these: one diagnostic line, the evaluation marked
// failed, and a return, so that the error travels up the grammar as a status and whatever the
// grammar holds is released on the way. The format is already translated; the operands are
// quoted here, first into slot 0 and second into slot 1. They return false, for the callers'
// "return syntax_error(...)".
bool syntax_error(const char* format, const char* first = nullptr, const char* second = nullptr);
bool missing_argument_error();
// A translated message that names no operand.
bool plain_error(const char* message);
// No memory for the grammar's own state: "memory exhausted".
bool memory_exhausted_error();

// Set by a caller that must be able to stop a long evaluation (a shell, on an interrupt): when
// the flag becomes non-zero, the evaluation fails without a diagnostic at its next check.
extern const volatile sig_atomic_t* interrupt_flag;
// The check, in loops whose length the operands set: true when the evaluation must stop (and is
// then marked failed).
bool interrupted();

// Sets the argument state to argv (argv[argc] must be the null entry), evaluates the operands and
// checks that every one was used. Returns the exit status: 0 true, 1 false or no operands, 2 after
// the diagnostic of an error.
int evaluate_operands(int argc, char** argv);

// The form [ EXPRESSION ]: what a command line of [ asks for.
enum class bracket_request { help, version, expression };
bracket_request bracket_request_of(int argc, char** argv);
// Evaluates a command line of [ whose request is an expression: the last operand must be "]",
// which is dropped (argv[argc - 1] becomes the null entry). The status as for evaluate_operands.
int evaluate_bracket_operands(int argc, char** argv);
