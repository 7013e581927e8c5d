/*
 * Turns text into its quoted form by driving render_quoted, and keeps the results in numbered
 * buffers that are reused from call to call. The convenience quoters each pick a slot and an
 * option record and end in quote_in_slot; quote_arg_n_or_null shares the same inner path but
 * reports exhaustion instead of dying. The slot table, its count and the built-in first slot are
 * shared mutable state, so a later call can overwrite or free text returned earlier. The last
 * functions bypass the slots and render into the caller's buffer or a new one.
 */
#include "support/quote/quote_slots.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/process/nofail_alloc.h"
#include "support/quote/render_quoted.h"

// Static storage lets slot 0 hold up to 255 bytes and the NUL without allocating. It must never
// reach free, hence the pointer comparisons before each release.
char first_slot_buffer[256];
quote_slot first_slot = {sizeof first_slot_buffer, first_slot_buffer};
// Points either at first_slot or at a heap table; comparing with &first_slot tells which, and so
// whether the table may be freed.
quote_slot* quote_slots = &first_slot;
int quote_slot_count = 1;

namespace {

constexpr size_t up_to_nul = SIZE_MAX;
constexpr int32_t largest_slot_count = INT32_MAX;

// Flags come apart from the record so that callers can add quote_drop_nul without changing a const
// record.
size_t render_with(char* buffer, size_t size, const char* argument, size_t length,
                   const quote_options& options, int flags)
{
    return render_quoted(buffer, size, argument, length, options.style, flags, options.extra_chars,
                         options.open_quote, options.close_quote);
}

// false, with the slots as they were, when memory ran out.
bool grow_slots(int n)
{
    const bool built_in = quote_slots == &first_slot;
    ptrdiff_t count = quote_slot_count;
    // The built-in table is not heap memory, so null is passed to get a new block and its entry is
    // copied afterwards. With one slot and n = 3, the request is for 3 + 1 - 1 = 3 more entries.
    // Only the table moves; text buffers stay put, so pointers already returned for other slots
    // remain valid.
    auto* slots = static_cast<quote_slot*>(grow_bounded(built_in ? nullptr : quote_slots, &count,
                                                        ptrdiff_t{n} + 1 - quote_slot_count,
                                                        largest_slot_count, sizeof(quote_slot)));
    if (slots == nullptr)
        return false;
    if (built_in)
        slots[0] = first_slot;
    // A zeroed entry has size 0 and a null buffer, which makes its first use measure only and then
    // allocate.
    memset(slots + quote_slot_count, 0, (count - quote_slot_count) * sizeof(quote_slot));
    quote_slots = slots;
    quote_slot_count = static_cast<int>(count);
    return true;
}

// quote_in_slot, or null when memory ran out; the slot then keeps its earlier text.
char* quote_in_slot_or_null(int n, const char* argument, size_t length, const quote_options* options)
{
    // The unsigned comparison also catches negative numbers, and excluding INT32_MAX keeps n + 1
    // within the largest table.
    if (static_cast<uint32_t>(n) >= static_cast<uint32_t>(largest_slot_count))
        abort();
    if (n >= quote_slot_count && !grow_slots(n))
        return nullptr;
    quote_slot& slot = quote_slots[n];
    // The caller gets a bare pointer without a length, so an embedded NUL would cut the text
    // short.
    const int flags = options->flags | quote_drop_nul;
    const size_t needed = render_with(slot.buffer, slot.size, argument, length, *options, flags);
    // The count leaves out the terminating NUL, so equality is already too small: 255 bytes fit
    // the built-in 256, while 256 bytes need a new buffer of 257.
    if (needed >= slot.size) {
        auto* const buffer = static_cast<char*>(malloc(needed + 1));
        if (buffer == nullptr)
            return nullptr;
        if (slot.buffer != first_slot_buffer)
            free(slot.buffer);
        slot = {needed + 1, buffer};
        render_with(slot.buffer, slot.size, argument, length, *options, flags);
    }
    return slot.buffer;
}

}  // namespace

char* quote_in_slot(int n, const char* argument, size_t length, const quote_options* options)
{
    const int saved_errno = errno;
    char* const text = quote_in_slot_or_null(n, argument, length, options);
    if (text == nullptr)
        die_memory_exhausted();
    errno = saved_errno;
    return text;
}

// Restores errno on failure too, so the null result is the only sign of exhaustion.
char* quote_arg_n_or_null(int n, const char* argument)
{
    const int saved_errno = errno;
    char* const text = quote_in_slot_or_null(n, argument, up_to_nul, &locale_quote_options);
    errno = saved_errno;
    return text;
}

void free_quote_slots()
{
    for (int i = 1; i < quote_slot_count; ++i)
        free(quote_slots[i].buffer);
    if (quote_slots[0].buffer != first_slot_buffer) {
        free(quote_slots[0].buffer);
        // first_slot may still hold a copy of the pointer just freed, made when the table moved to
        // the heap. Resetting it lets slot 0 be used again after the cleanup.
        first_slot = {sizeof first_slot_buffer, first_slot_buffer};
    }
    if (quote_slots != &first_slot) {
        free(quote_slots);
        quote_slots = &first_slot;
    }
    quote_slot_count = 1;
}

// ---- Records for the convenience quoters ----

namespace {

quote_options styled_options(quote_style style)
{
    // A style alone carries no quotation strings, which style_custom takes from the record.
    if (style == style_custom)
        abort();
    quote_options options = {};
    options.style = style;
    return options;
}

// Takes the record by value, so adding a byte leaves default_quote_options untouched. For ':' (58)
// the member is bit 26 of word 1.
quote_options with_char(quote_options options, char c)
{
    set_quote_char(&options, c, 1);
    return options;
}

quote_options custom_options(const char* open_quote, const char* close_quote)
{
    quote_options options = default_quote_options;
    set_custom_quotes(&options, open_quote, close_quote);
    return options;
}

}  // namespace

// ---- Convenience quoters ----

char* quote_default_n(int n, const char* argument)
{
    return quote_in_slot(n, argument, up_to_nul, &default_quote_options);
}

char* quote_default_n_len(int n, const char* argument, size_t length)
{
    return quote_in_slot(n, argument, length, &default_quote_options);
}

char* quote_default(const char* argument) { return quote_default_n(0, argument); }

char* quote_default_len(const char* argument, size_t length)
{
    return quote_default_n_len(0, argument, length);
}

char* quote_styled_n(int n, quote_style style, const char* argument)
{
    return quote_styled_n_len(n, style, argument, up_to_nul);
}

char* quote_styled_n_len(int n, quote_style style, const char* argument, size_t length)
{
    const quote_options options = styled_options(style);
    return quote_in_slot(n, argument, length, &options);
}

char* quote_styled(quote_style style, const char* argument)
{
    return quote_styled_n_len(0, style, argument, up_to_nul);
}

char* quote_styled_len(quote_style style, const char* argument, size_t length)
{
    return quote_styled_n_len(0, style, argument, length);
}

// The added byte matters only where the renderer consults the extra set; under style_literal it is
// not consulted and the byte passes unchanged.
char* quote_with_char_len(const char* argument, size_t length, char c)
{
    const quote_options options = with_char(default_quote_options, c);
    return quote_in_slot(0, argument, length, &options);
}

char* quote_with_char(const char* argument, char c) { return quote_with_char_len(argument, up_to_nul, c); }

char* quote_colon(const char* argument) { return quote_with_char_len(argument, up_to_nul, ':'); }

char* quote_colon_len(const char* argument, size_t length)
{
    return quote_with_char_len(argument, length, ':');
}

char* quote_styled_colon_n(int n, quote_style style, const char* argument)
{
    // With style_c, a:b becomes "a\:b"; with style_shell the colon instead forces the outer marks,
    // giving 'a:b'.
    const quote_options options = with_char(styled_options(style), ':');
    return quote_in_slot(n, argument, up_to_nul, &options);
}

char* quote_custom_n(int n, const char* open_quote, const char* close_quote, const char* argument)
{
    return quote_custom_n_len(n, open_quote, close_quote, argument, up_to_nul);
}

char* quote_custom_n_len(int n, const char* open_quote, const char* close_quote, const char* argument,
                         size_t length)
{
    // The record holds the caller's pointers, which need to last only for this call because
    // rendering finishes before it returns.
    const quote_options options = custom_options(open_quote, close_quote);
    return quote_in_slot(n, argument, length, &options);
}

char* quote_custom(const char* open_quote, const char* close_quote, const char* argument)
{
    return quote_custom_n_len(0, open_quote, close_quote, argument, up_to_nul);
}

char* quote_custom_len(const char* open_quote, const char* close_quote, const char* argument, size_t length)
{
    return quote_custom_n_len(0, open_quote, close_quote, argument, length);
}

char* quote_arg_n_len(int n, const char* argument, size_t length)
{
    return quote_in_slot(n, argument, length, &locale_quote_options);
}

char* quote_arg_len(const char* argument, size_t length) { return quote_arg_n_len(0, argument, length); }

char* quote_arg_n(int n, const char* argument) { return quote_arg_n_len(n, argument, up_to_nul); }

// Two calls in one expression share slot 0 and its text; use quote_arg_n with different numbers to
// keep both.
char* quote_arg(const char* argument) { return quote_arg_n_len(0, argument, up_to_nul); }

// ---- Without slots ----

size_t quote_into_buffer(char* buffer, size_t size, const char* argument, size_t length,
                         const quote_options* options)
{
    const int saved_errno = errno;
    const quote_options& record = options != nullptr ? *options : default_quote_options;
    // A result of size or more means the text was cut and no terminator was written.
    const size_t needed = render_with(buffer, size, argument, length, record, record.flags);
    errno = saved_errno;
    return needed;
}

char* quote_alloc_len(const char* argument, size_t length, size_t* rendered_length,
                      const quote_options* options)
{
    const int saved_errno = errno;
    const quote_options& record = options != nullptr ? *options : default_quote_options;
    const int flags = record.flags | (rendered_length == nullptr ? quote_drop_nul : 0);
    // Size 0 only measures, so the null buffer is not touched. Both renderings need the same
    // flags, or the length would not match: in style_c, a newline between a and b measures 6 and
    // allocates 7.
    const size_t needed = render_with(nullptr, 0, argument, length, record, flags);
    auto* text = static_cast<char*>(nofail_malloc(needed + 1));
    render_with(text, needed + 1, argument, length, record, flags);
    if (rendered_length != nullptr)
        *rendered_length = needed;
    errno = saved_errno;
    return text;
}

char* quote_alloc(const char* argument, size_t length, const quote_options* options)
{
    return quote_alloc_len(argument, length, nullptr, options);
}
