#pragma once
#include <cstdarg>
#include <cstddef>

// Formats a diagnostic into one new string and writes it through the C library's error()
// (program name, ": ", message, and the text of errnum when non-zero); the finished text is only
// ever the argument of "%s". Returns only when status is 0. A message that cannot be formatted
// is reported as "unable to display error message" and aborts.
void report_verror(int status, int errnum, const char* format, va_list args);
// As report_verror, through error_at_line when file_name is not null.
void report_verror_at_line(int status, int errnum, const char* file_name, unsigned line, const char* format,
                           va_list args);

// A new string (free it), or null with errno set. A format made only of "%s" directives is
// joined without printf; running out of memory ends the process.
char* format_to_string(const char* format, va_list args);
// Joins the next count strings of the list into a new string, or null with errno EOVERFLOW
// when the total length exceeds PTRDIFF_MAX.
char* concatenate_strings(ptrdiff_t count, va_list strings);
