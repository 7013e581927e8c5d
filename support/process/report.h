#pragma once
#include <cstdarg>
#include <cstddef>

// Formats a diagnostic into one new string and writes it through the C library's error();
// the finished text is only ever the argument of "%s". Returns only when status is 0.
void report_verror(int status, int errnum, const char* format, va_list args);
void report_verror_at_line(int status, int errnum, const char* file_name, unsigned line,
                           const char* format, va_list args);

// A new string (free it), or null with errno set.
char* format_to_string(const char* format, va_list args);
// Joins the next count strings of the list into a new string, or null with errno EOVERFLOW.
char* concatenate_strings(ptrdiff_t count, va_list strings);
