#pragma once
#include <cstddef>
#include <cuchar>

#include "support/quote/quote_options.h"

// Quotation marks of the "locale" and "clocale" styles, and the locale queries the engine needs.

// The two marks of a pass in style (style_locale or style_clocale): the catalogue's
// translations of the keys "`" and "'" where there are any, otherwise choose_quote_mark's.
// Looked up afresh at every call, since the locale or the catalogue may have changed.
void lookup_quote_marks(quote_style style, const char** open_mark, const char** close_mark);

// The mark for key ("`" opens, "'" closes) in style, from the character set alone.
const char* choose_quote_mark(const char* key, quote_style style);

// CODESET of the current locale; "ASCII" when the C library gives none.
const char* current_charset();

// mbrtoc32, except that in the C or POSIX locale an invalid or incomplete byte stands for
// itself. out and state may be null (state null: one process-wide state).
size_t decode_multibyte(char32_t* out, const char* bytes, size_t available, mbstate_t* state);

// True unless category's locale is "C" or "POSIX" (or its name cannot be read).
bool locale_is_nontrivial(int category);

// Copies category's locale name into buffer (always terminated when size > 0).
// Returns 0, EINVAL (no name) or ERANGE (did not fit).
int copy_locale_name(int category, char* buffer, size_t size);

// The C library's name for category's locale; may be null.
const char* current_locale_name(int category);
