#pragma once
// A deliberately plain second rendering engine for the tests: byte by byte, every emitted byte
// through one function, no runs, no tables shared with the library. Same contract and the
// same arguments as render_quoted.
#include <cstddef>
#include <cstdint>

#include "support/quote/quote_options.h"

size_t reference_render(char* buffer, size_t size, const char* argument, size_t length, quote_style style,
                        int flags, const uint32_t* extra_chars, const char* open_quote,
                        const char* close_quote);
