#pragma once
#include <cstddef>
#include <cstdint>

#include "support/quote/quote_options.h"

// Renders argument (length bytes; SIZE_MAX: up to its first NUL) quoted in style into buffer,
// writing no byte at or beyond size, and returns the length of the whole rendering. A NUL
// follows the text only when it is shorter than size, so a caller that gets a result >= size
// calls again with result + 1 bytes; size 0 only measures. extra_chars (8 words, may be null)
// adds bytes to escape; open_quote and close_quote are read in style_custom only. Never
// allocates. Ends the process with abort on a style outside the enumeration.
size_t render_quoted(char* buffer, size_t size, const char* argument, size_t length, quote_style style,
                     int flags, const uint32_t* extra_chars, const char* open_quote, const char* close_quote);
