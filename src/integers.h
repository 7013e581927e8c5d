#pragma once
#include <cstdint>

// Integer operands stay decimal text: validated in place, compared digit by digit, so they may
// have any number of digits. A decimal text is an optional "-", one or more ASCII digits and
// possibly trailing white space.

// Room for the 20 digits of the largest 64-bit value and the NUL.
constexpr int decimal_buffer_size = 21;

// Where the operand's decimal text begins (at a "-" or the first digit). An operand that is no
// integer is the error "invalid integer %s": null, the evaluation failed.
const char* parse_integer_operand(const char* operand);

// Negative, zero or positive as left is less than, equal to or greater than right. Callers use the
// sign alone, yet the value is fixed too: where both numbers have the same sign and the same count
// of significant digits, it is the difference of the first differing pair of digits (left minus
// right, or right minus left when both are negative); otherwise it is -1, 0 or 1. An interrupt
// (interrupt_flag) gives 0 with the evaluation failed.
int compare_decimal_strings(const char* left, const char* right);

// Writes value in decimal so that it ends just before buffer's last character; returns the
// first digit.
char* unsigned_to_decimal(uint64_t value, char* buffer);
