#include "support/process/report.h"

#include "support/process/locale_setup.h"
#include "support/process/nofail_alloc.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <error.h>

void report_verror(int status, int errnum, const char* format, va_list args)
{
    report_verror_at_line(status, errnum, nullptr, 0, format, args);
}

namespace {

diagnostic_writer current_writer = nullptr;

void write_diagnostic(int errnum, const char* message)
{
    if (current_writer != nullptr)
        current_writer(errnum, message);
    else
        error(0, errnum, "%s", message);
}

// Joins the next count strings of the list into new memory; null with errno on failure (ENOMEM
// when memory ran out, EOVERFLOW when the total length exceeds PTRDIFF_MAX).
char* join_strings(ptrdiff_t count, va_list strings)
{
    // Lengths are summed twice over a copy of the list: once to size the result, once to copy.
    va_list measured;
    va_copy(measured, strings);
    size_t total = 0;
    for (ptrdiff_t i = 0; i < count; ++i) {
        // Saturate: once wrapped, the total must still read as too large.
        if (__builtin_add_overflow(total, strlen(va_arg(measured, const char*)), &total))
            total = SIZE_MAX;
    }
    va_end(measured);
    if (total > static_cast<size_t>(PTRDIFF_MAX)) {
        errno = EOVERFLOW;
        return nullptr;
    }

    char* const result = static_cast<char*>(malloc(total + 1));
    if (result == nullptr)
        return nullptr;
    char* end = result;
    for (ptrdiff_t i = 0; i < count; ++i) {
        const char* piece = va_arg(strings, const char*);
        const size_t length = strlen(piece);
        memcpy(end, piece, length);
        end += length;
    }
    *end = '\0';
    return result;
}

// format_to_string without ending the process: null with errno, ENOMEM when memory ran out.
char* format_or_null(const char* format, va_list args)
{
    // A format made only of "%s" directives is a plain join: no printf machinery.
    ptrdiff_t directive_count = 0;
    const char* scan = format;
    while (scan[0] == '%' && scan[1] == 's') {
        ++directive_count;
        scan += 2;
    }
    if (*scan == '\0')
        return join_strings(directive_count, args);

    char* result = nullptr;
    if (vasprintf(&result, format, args) < 0)
        return nullptr;
    return result;
}

}  // namespace

void set_diagnostic_writer(diagnostic_writer writer) { current_writer = writer; }

void report_vmessage(int errnum, const char* format, va_list args)
{
    prepare_locale();
    char* message = format_or_null(format, args);
    if (message == nullptr) {
        const int format_errno = errno;
        if (format_errno == ENOMEM)
            write_diagnostic(0, catalogue_text("memory exhausted"));
        else
            write_diagnostic(format_errno, catalogue_text("unable to display error message"));
        return;
    }
    write_diagnostic(errnum, message);
    free(message);
}

void report_verror_at_line(int status, int errnum, const char* file_name, unsigned line, const char* format,
                           va_list args)
{
    // The error number's text follows the locale, like the message.
    prepare_locale();
    char* message = format_to_string(format, args);
    if (message == nullptr) {
        const int format_errno = errno;
        error(0, format_errno, "%s", catalogue_text("unable to display error message"));
        abort();
    }
    // The finished text may hold quoted operands with any characters: never a format again.
    if (file_name != nullptr)
        error_at_line(status, errnum, file_name, line, "%s", message);
    else
        error(status, errnum, "%s", message);
    free(message);
}

char* format_to_string(const char* format, va_list args)
{
    char* const result = format_or_null(format, args);
    if (result == nullptr && errno == ENOMEM)
        die_memory_exhausted();
    return result;
}

char* concatenate_strings(ptrdiff_t count, va_list strings)
{
    if (count == 0)
        return static_cast<char*>(memset(nofail_malloc(1), 0, 1));
    char* const result = join_strings(count, strings);
    if (result == nullptr && errno == ENOMEM)
        die_memory_exhausted();
    return result;
}
