/*
 * Holds the two shared option records and the functions that read, copy and change a record. Each
 * accessor passes its pointer through or_default, so a setter called with null changes
 * default_quote_options itself, and later quoting that falls back on that record sees the change.
 * Nothing here renders text.
 */
#include "support/quote/quote_options.h"

#include <cerrno>
#include <cstdlib>

#include "support/process/nofail_alloc.h"

const char* const quote_style_names[11] = {
    "literal", "shell",  "shell-always", "shell-escape", "shell-escape-always", "c", "c-maybe",
    "escape",  "locale", "clocale",      nullptr,
};

quote_options default_quote_options = {};
quote_options locale_quote_options = {style_locale, 0, {}, nullptr, nullptr};

namespace {

quote_options* or_default(quote_options* options)
{
    return options != nullptr ? options : &default_quote_options;
}

const quote_options* or_default(const quote_options* options)
{
    return options != nullptr ? options : &default_quote_options;
}

}  // namespace

quote_options* copy_quote_options(const quote_options* options)
{
    const int saved_errno = errno;
    // sizeof does not evaluate its operand, so a null options is not dereferenced here.
    auto* copy = static_cast<quote_options*>(nofail_memdup(or_default(options), sizeof *options));
    errno = saved_errno;
    return copy;
}

quote_style get_quote_style(const quote_options* options) { return or_default(options)->style; }

void set_quote_style(quote_options* options, quote_style style) { or_default(options)->style = style; }

// The cast to unsigned char keeps bytes above 127 from giving a negative index. The XOR flips the
// bit only when the lowest bit of enable differs from the stored one. For ':' (58) that is word 1,
// bit 26.
int set_quote_char(quote_options* options, char c, int enable)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    uint32_t& word = or_default(options)->extra_chars[byte / 32];
    const unsigned shift = byte % 32;
    const int previous = (word >> shift) & 1;
    word ^= static_cast<uint32_t>((enable & 1) ^ previous) << shift;
    return previous;
}

int set_quote_flags(quote_options* options, int flags)
{
    quote_options* record = or_default(options);
    const int previous = record->flags;
    record->flags = flags;
    return previous;
}

void set_custom_quotes(quote_options* options, const char* open_quote, const char* close_quote)
{
    quote_options* record = or_default(options);
    record->style = style_custom;
    if (open_quote == nullptr || close_quote == nullptr)
        abort();
    // Only the pointers are stored, so both strings must outlive the record and its copies.
    record->open_quote = open_quote;
    record->close_quote = close_quote;
}
