#pragma once
#include <cstdint>

// Quoting styles, flags and option records: what the engine (render_quoted.h) is asked to do.

enum quote_style : int32_t {
    style_literal = 0,
    style_shell = 1,
    style_shell_always = 2,
    style_shell_escape = 3,
    style_shell_escape_always = 4,
    style_c = 5,
    style_c_maybe = 6,
    style_escape = 7,
    style_locale = 8,
    style_clocale = 9,
    style_custom = 10,
};

// Names of the styles, indexed by value; style_custom has none, and a null entry ends the table.
extern const char* const quote_style_names[11];

// Bits of the flags; other bits are carried along and ignored.
enum : int32_t {
    quote_drop_nul = 1,  // leave NUL bytes out where the style has no backslash escapes
    quote_omit_outer = 2,  // no outer quotation marks, unless the text turns out to need them
    quote_split_trigraphs = 4,  // in the c styles, keep ?? from starting a trigraph
};

struct quote_options {
    quote_style style;
    int32_t flags;
    uint32_t extra_chars[8];  // byte c is a member when bit c % 32 of word c / 32 is set
    const char* open_quote;  // style_custom only; not owned
    const char* close_quote;  // style_custom only; not owned
};

// Used wherever a record argument is absent, and copied by the default, character, colon and
// custom quoters. All zero: style_literal.
extern quote_options default_quote_options;
// Used by quote_arg and its relatives: style_locale.
extern quote_options locale_quote_options;

// An absent record means default_quote_options throughout.
quote_options* copy_quote_options(const quote_options* options);  // release with free
quote_style get_quote_style(const quote_options* options);
void set_quote_style(quote_options* options, quote_style style);
int set_quote_char(quote_options* options, char c, int enable);
int set_quote_flags(quote_options* options, int flags);
void set_custom_quotes(quote_options* options, const char* open_quote, const char* close_quote);
