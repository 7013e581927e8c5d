// Integer operands as decimal text: validation, comparison, rendering of a length.
#include "src/integers.h"

#include "src/arguments.h"
#include "support/process/locale_setup.h"

#include <cctype>
#include <cstdint>

namespace {

// Digits are ASCII in every locale; white space is the current locale's.
bool is_digit(char c) { return '0' <= c && c <= '9'; }

// No locale may class a digit as white space, so only other bytes need the locale, and an
// operand of plain digits answers without it; the terminating NUL is never stepped over.
bool is_space(char c)
{
    if (c == '\0' || is_digit(c))
        return false;
    prepare_locale();
    return isspace(static_cast<unsigned char>(c)) != 0;
}

const char* skip_zeros(const char* digits)
{
    while (*digits == '0')
        ++digits;
    return digits;
}

// A digit run is as long as its operand, which a shell does not limit: every 64 KiB of a run,
// the caller's interrupt is looked at.
constexpr uint32_t interrupt_check_mask = 0xffff;

bool stop_at(uint32_t count) { return (count & interrupt_check_mask) == 0 && interrupted(); }

// Past the digit run at p; null when the evaluation was interrupted.
const char* skip_digits(const char* p)
{
    for (uint32_t count = 1; is_digit(*p); ++p, ++count)
        if (stop_at(count))
            return nullptr;
    return p;
}

// Compares two digit runs without leading zeros; what follows the digits does not count.
// An interrupt gives 0, with the evaluation marked failed.
int compare_magnitudes(const char* x, const char* y)
{
    for (uint32_t count = 1; *x == *y && is_digit(*x); ++count) {
        ++x;
        ++y;
        if (stop_at(count))
            return 0;
    }
    if (!is_digit(*x) && !is_digit(*y))
        return 0;
    const char* const x_end = skip_digits(x);
    const char* const y_end = x_end != nullptr ? skip_digits(y) : nullptr;
    if (y_end == nullptr)
        return 0;
    if (x_end - x != y_end - y)
        return x_end - x < y_end - y ? -1 : 1;
    return *x - *y;
}

}  // namespace

const char* parse_integer_operand(const char* operand)
{
    const char* p = operand;
    while (is_space(*p))
        ++p;
    // At most one sign: "+" is passed over, "-" belongs to the number.
    const char* const number = *p == '+' ? p + 1 : p;
    if (*p == '+' || *p == '-')
        ++p;
    const char* const digits = p;
    p = skip_digits(p);
    if (p == nullptr)
        return nullptr;
    if (p != digits) {
        while (is_space(*p))
            ++p;
        if (*p == '\0')
            return number;
    }
    syntax_error(catalogue_text("invalid integer %s"), operand);
    return nullptr;
}

int compare_decimal_strings(const char* a, const char* b)
{
    if (*a == '-') {
        a = skip_zeros(a + 1);
        if (*b == '-')
            return compare_magnitudes(skip_zeros(b + 1), a);
        if (is_digit(*a))
            return -1;
        return is_digit(*skip_zeros(b)) ? -1 : 0;
    }
    if (*b == '-') {
        b = skip_zeros(b + 1);
        if (is_digit(*b))
            return 1;
        return is_digit(*skip_zeros(a)) ? 1 : 0;
    }
    return compare_magnitudes(skip_zeros(a), skip_zeros(b));
}

char* unsigned_to_decimal(uint64_t value, char* buffer)
{
    char* p = buffer + decimal_buffer_size - 1;
    *p = '\0';
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return p;
}
