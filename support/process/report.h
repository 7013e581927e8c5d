#pragma once
#include <cstdarg>
#include <cstddef>

// Formats a diagnostic into one new string and writes it through the C library's error()
// (program name, ": ", message, and the text of errnum when non-zero); the finished text is only
// ever the argument of "%s". Returns only when status is 0. A message that cannot be formatted
// is reported as "unable to display error message" and aborts.
void report_verror(int status, int errnum, const char* format, va_list args);
// Where report_vmessage writes a finished diagnostic; null (the default) is the C library's
// error(), which puts the program name in front. A library loaded into a program with its own
// way of reporting (a shell's builtins) sets that way here.
using diagnostic_writer = void (*)(int errnum, const char* message);
void set_diagnostic_writer(diagnostic_writer writer);

// Formats a diagnostic and writes it through the diagnostic writer, and always returns: a message
// that cannot be formatted is written as "memory exhausted" (memory ran out) or "unable to
// display error message" (with the reason's text) instead, so that a caller that goes on after
// an error (an evaluation that answers with a status) never ends the process from here.
void report_vmessage(int errnum, const char* format, va_list args);

// As report_verror, through error_at_line when file_name is not null.
void report_verror_at_line(int status, int errnum, const char* file_name, unsigned line, const char* format,
                           va_list args);

// A new string (free it), or null with errno set. A format made only of "%s" directives is
// joined without printf; running out of memory ends the process.
char* format_to_string(const char* format, va_list args);
// Joins the next count strings of the list into a new string, or null with errno EOVERFLOW
// when the total length exceeds PTRDIFF_MAX.
char* concatenate_strings(ptrdiff_t count, va_list strings);
