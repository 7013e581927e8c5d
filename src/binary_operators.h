#pragma once
#include <cstdint>

// A file's modification time: seconds first, nanoseconds only on equal seconds.
struct file_time {
    int64_t seconds;
    int32_t nanoseconds;
};

// True when argument is exactly one of the twelve binary operator tokens.
bool is_binary_op(const char* argument);

// Fills time from stat (following links); false, time untouched, when the file cannot be queried.
bool modification_time_of(const char* file_name, file_time* time);

// -1, 0 or 1 as a is earlier than, equal to or later than b.
int compare_file_times(file_time a, file_time b);

// Evaluates the binary form at arg_pos (at its "-l" when length_on_left) and consumes it.
// The caller has checked the operator with is_binary_op and that enough operands remain.
bool binary_operator(bool length_on_left);
