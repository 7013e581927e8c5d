#pragma once

// The start that every entry of the evaluator takes before it looks at an operand, in this
// order: the program name from argv[0], the locale and catalogue set-up registered to run at the
// first moment something needs it, failure status 2, and the at-exit check of the standard
// streams.
void start_up(const char* program_name);
