#pragma once
#include <cstddef>

#include "support/quote/quote_options.h"

// Quote slots: numbered result buffers owned by the quoting facility. Quoting into slot n
// returns slot n's buffer, valid until the next quoting into the same slot or until
// free_quote_slots. Every quoter leaves errno as it found it. A length of SIZE_MAX means
// "up to the first NUL". One thread at a time.

struct quote_slot {
    size_t size;
    char* buffer;
};

extern char first_slot_buffer[256];
extern quote_slot first_slot;
extern quote_slot* quote_slots;
extern int quote_slot_count;

// Slot numbers run from 0 to 2147483646; others abort. quote_drop_nul is always added.
char* quote_in_slot(int n, const char* argument, size_t length, const quote_options* options);
void free_quote_slots();

// Default options (a copy of default_quote_options where a byte is added).
char* quote_default_n(int n, const char* argument);
char* quote_default_n_len(int n, const char* argument, size_t length);
char* quote_default(const char* argument);
char* quote_default_len(const char* argument, size_t length);

// Options made from a style alone; style_custom aborts.
char* quote_styled_n(int n, quote_style style, const char* argument);
char* quote_styled_n_len(int n, quote_style style, const char* argument, size_t length);
char* quote_styled(quote_style style, const char* argument);
char* quote_styled_len(quote_style style, const char* argument, size_t length);

// Default options plus one byte (or the colon) to escape.
char* quote_with_char_len(const char* argument, size_t length, char c);
char* quote_with_char(const char* argument, char c);
char* quote_colon(const char* argument);  // slot 0, default options plus ':'
char* quote_colon_len(const char* argument, size_t length);
char* quote_styled_colon_n(int n, quote_style style, const char* argument);

// Default options with style_custom and the two quotation strings; an absent one aborts.
char* quote_custom_n(int n, const char* open_quote, const char* close_quote, const char* argument);
char* quote_custom_n_len(int n, const char* open_quote, const char* close_quote, const char* argument,
                         size_t length);
char* quote_custom(const char* open_quote, const char* close_quote, const char* argument);
char* quote_custom_len(const char* open_quote, const char* close_quote, const char* argument, size_t length);

// locale_quote_options: the marks of the locale.
char* quote_arg_n_len(int n, const char* argument, size_t length);
char* quote_arg_len(const char* argument, size_t length);
char* quote_arg_n(int n, const char* argument);  // slot n, "locale" style
char* quote_arg(const char* argument);  // slot 0, "locale" style
// quote_arg_n for a caller that goes on after exhaustion: null when memory ran out (the slot keeps
// its earlier text), where the other quoters end the process.
char* quote_arg_n_or_null(int n, const char* argument);

// Without slots; an absent record means default_quote_options.
// render_quoted with the record's settings.
size_t quote_into_buffer(char* buffer, size_t size, const char* argument, size_t length,
                         const quote_options* options);
// A new NUL-terminated rendering (release with free). Without a place for the length, NUL
// bytes are dropped where the style has no escapes.
char* quote_alloc_len(const char* argument, size_t length, size_t* rendered_length,
                      const quote_options* options);
char* quote_alloc(const char* argument, size_t length, const quote_options* options);
