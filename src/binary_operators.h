#pragma once
#include "src/file_times.h"

// True when argument is exactly one of the twelve binary operator tokens.
bool is_binary_op(const char* argument);

// Fills time from stat (following links); false, time untouched, when the file cannot be queried.
bool modification_time_of(const char* file_name, file_time* time);

// Evaluates the binary form at arg_pos (at its "-l" when length_on_left) and consumes it.
// The caller has checked the operator with is_binary_op and that enough operands remain.
bool binary_operator(bool length_on_left);
