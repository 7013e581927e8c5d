#include "support/quote/render_quoted.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cuchar>
#include <cwctype>

#include "support/process/locale_setup.h"
#include "support/quote/quote_marks.h"

// One call may run up to three passes: the styles that leave out their outer quotation marks
// start over with them once the text needs them (outer-quote restart); "shell-always" text with
// apostrophes whose characters all read the same inside double quotes starts over in "c"; and
// "shell-always" text with apostrophes is first only scanned, then written in a rewrite pass.

namespace {

constexpr size_t unknown_length = SIZE_MAX;

// ---- Styles as data ----

enum class outer_rule : uint8_t { off, on, from_flags };
enum class escape_rule : uint8_t { off, on, unless_omitted };
enum class mark_rule : uint8_t { none, apostrophe, quotation, locale, custom };

struct style_setup {
    quote_style in_force;
    outer_rule omit_outer;
    escape_rule backslash_escapes;
    mark_rule marks;
};

constexpr style_setup style_table[] = {
    /* literal */ {style_literal, outer_rule::off, escape_rule::off, mark_rule::none},
    /* shell */ {style_shell_always, outer_rule::on, escape_rule::off, mark_rule::apostrophe},
    /* shell-always */
    {style_shell_always, outer_rule::from_flags, escape_rule::off, mark_rule::apostrophe},
    /* shell-escape */
    {style_shell_always, outer_rule::on, escape_rule::on, mark_rule::apostrophe},
    /* shell-escape-always */
    {style_shell_always, outer_rule::from_flags, escape_rule::unless_omitted, mark_rule::apostrophe},
    /* c */ {style_c, outer_rule::from_flags, escape_rule::on, mark_rule::quotation},
    /* c-maybe */ {style_c, outer_rule::on, escape_rule::on, mark_rule::quotation},
    /* escape */ {style_escape, outer_rule::off, escape_rule::on, mark_rule::none},
    /* locale */ {style_locale, outer_rule::from_flags, escape_rule::on, mark_rule::locale},
    /* clocale */ {style_clocale, outer_rule::from_flags, escape_rule::on, mark_rule::locale},
    /* custom */ {style_custom, outer_rule::from_flags, escape_rule::on, mark_rule::custom},
};

// ---- Bytes as data ----

enum class byte_kind : uint8_t {
    nul,
    question,
    letter_escape,  // BEL BS VT FF: C letter escapes, not special to the shell
    shell_letter_escape,  // HT LF CR: C letter escapes and special to the shell
    backslash,
    brace,  // special to the shell only when alone
    hash_tilde,  // special to the shell only at the start
    space,  // special to the shell, but reads the same in double quotes
    special,  // special to the shell
    apostrophe,
    plain,  // nothing special anywhere
    decode,  // printability decides
};

struct byte_rule {
    byte_kind kind;
    char letter;  // the escape letter of the two letter-escape kinds
};

constexpr std::array<byte_rule, 256> make_byte_table()
{
    std::array<byte_rule, 256> table{};
    for (auto& rule : table)
        rule = {byte_kind::decode, 0};
    auto set = [&table](const char* bytes, byte_kind kind) {
        for (; *bytes != '\0'; ++bytes)
            table[static_cast<unsigned char>(*bytes)] = {kind, 0};
    };
    table[0] = {byte_kind::nul, 0};
    table['\a'] = {byte_kind::letter_escape, 'a'};
    table['\b'] = {byte_kind::letter_escape, 'b'};
    table['\v'] = {byte_kind::letter_escape, 'v'};
    table['\f'] = {byte_kind::letter_escape, 'f'};
    table['\t'] = {byte_kind::shell_letter_escape, 't'};
    table['\n'] = {byte_kind::shell_letter_escape, 'n'};
    table['\r'] = {byte_kind::shell_letter_escape, 'r'};
    set("?", byte_kind::question);
    set("\\", byte_kind::backslash);
    set("{}", byte_kind::brace);
    set("#~", byte_kind::hash_tilde);
    set(" ", byte_kind::space);
    set("!\"$&()*;<=>[^`|", byte_kind::special);
    set("'", byte_kind::apostrophe);
    set("%+,-./0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZ]_abcdefghijklmnopqrstuvwxyz", byte_kind::plain);
    return table;
}

constexpr auto byte_table = make_byte_table();

constexpr bool is_plain(unsigned char c) { return byte_table[c].kind == byte_kind::plain; }

// ---- State of a call and of a pass ----

struct call_state {
    const unsigned char* argument;
    size_t length;  // unknown_length until measured; a measurement serves every later pass
    size_t size;  // the caller's size
    const char* open_quote;
    const char* close_quote;
};

// Bytes that a pass emits unchanged and without side effects, and so copies in runs:
// "literal" copies everything but a NUL it drops; the other styles with backslash escapes
// printable ASCII but the backslash and the question mark; the shell styles the plain bytes.
enum class run_kind : uint8_t { none, literal, text, plain };

struct pass_state {
    // Settings
    quote_style given;  // the style the pass was started with
    quote_style style;  // the style in force
    int flags;
    const uint32_t* extra;
    char* buffer;
    size_t size;
    bool unibyte;
    bool omit_outer;
    bool backslash_escapes;
    const char* close_string;
    size_t close_length;
    bool extra_in_force;  // the extra set is consulted for unescaped characters
    bool close_test;  // characters are tested for the start of the close string
    run_kind runs;  // which bytes this pass copies in runs
    unsigned char stop;  // a byte that ends a run: the close string's first
    // Progress
    size_t count;
    bool segment_open;
    bool nul_ends_segment;  // the open segment's last escape is a NUL
    bool apostrophe_seen;
    bool all_compatible;
    size_t saved_size;  // 0: none saved
    bool nothing_rendered;  // every byte so far was a skipped NUL
};

struct character {
    unsigned char c;
    bool close_mark;
    bool escaping;
    bool compatible;
};

enum class next_step : uint8_t { common_tail, escaped_emit, emit, done, restart };
enum class pass_end : uint8_t { done, restart_outer, restart_c, rewrite };

bool at_end(const call_state& call, size_t i)
{
    return call.length == unknown_length ? call.argument[i] == '\0' : i == call.length;
}

void measure(call_state& call)
{
    if (call.length == unknown_length)
        call.length = strlen(reinterpret_cast<const char*>(call.argument));
}

bool is_member(const uint32_t* set, unsigned char c) { return (set[c / 32] >> (c % 32)) & 1; }

bool is_empty(const uint32_t* set)
{
    uint32_t any = 0;
    for (int k = 0; k < 8; ++k)
        any |= set[k];
    return any == 0;
}

// ---- Emitting ----

void emit(pass_state& pass, char byte)
{
    if (pass.count < pass.size)
        pass.buffer[pass.count] = byte;
    ++pass.count;
}

void emit_bytes(pass_state& pass, const void* bytes, size_t n)
{
    if (pass.count < pass.size) {
        const size_t room = pass.size - pass.count;
        memcpy(pass.buffer + pass.count, bytes, n < room ? n : room);
    }
    pass.count += n;
}

void emit_string(pass_state& pass, const char* text) { emit_bytes(pass, text, strlen(text)); }

// ---- Pass setup ----

void start_pass(pass_state& pass, const call_state& call, char* buffer, quote_style style, int flags,
                const uint32_t* extra, size_t size)
{
    if (style < style_literal || style > style_custom)
        abort();
    const style_setup& setup = style_table[style];
    pass = {};
    pass.given = style;
    pass.style = setup.in_force;
    pass.flags = flags;
    pass.extra = extra;
    pass.buffer = buffer;
    pass.size = size;
    pass.unibyte = MB_CUR_MAX == 1;
    pass.all_compatible = true;
    pass.nothing_rendered = true;
    pass.omit_outer = setup.omit_outer == outer_rule::on
        || (setup.omit_outer == outer_rule::from_flags && (flags & quote_omit_outer));
    pass.backslash_escapes = setup.backslash_escapes == escape_rule::on
        || (setup.backslash_escapes == escape_rule::unless_omitted && !pass.omit_outer);

    const char* open_string = nullptr;
    switch (setup.marks) {
    case mark_rule::none: break;
    case mark_rule::apostrophe: open_string = pass.close_string = "'"; break;
    case mark_rule::quotation: open_string = pass.close_string = "\""; break;
    case mark_rule::locale: lookup_quote_marks(style, &open_string, &pass.close_string); break;
    case mark_rule::custom:
        open_string = call.open_quote;
        pass.close_string = call.close_quote;
        break;
    }
    pass.close_length = pass.close_string != nullptr ? strlen(pass.close_string) : 0;
    if (open_string != nullptr && !pass.omit_outer)
        emit_string(pass, open_string);

    const bool shell = pass.style == style_shell_always;
    pass.extra_in_force = ((pass.backslash_escapes && !shell) || pass.omit_outer) && extra != nullptr;
    pass.close_test = pass.backslash_escapes && !shell && pass.close_length > 0;
    pass.stop = pass.close_test ? static_cast<unsigned char>(pass.close_string[0]) : '\\';
    if (pass.extra_in_force && !is_empty(extra))
        pass.runs = run_kind::none;
    else if (pass.style == style_literal)
        pass.runs = run_kind::literal;
    else if (pass.backslash_escapes && !shell)
        pass.runs = run_kind::text;
    else if (shell)
        pass.runs = run_kind::plain;
}

// ---- Steps shared by the byte rules ----

// False when the text needs its outer quotation marks after all.
bool shell_special(const pass_state& pass) { return !(pass.style == style_shell_always && pass.omit_outer); }

bool begin_escape(pass_state& pass, character& ch)
{
    if (pass.omit_outer)
        return false;
    ch.escaping = true;
    if (pass.style == style_shell_always) {
        if (!pass.segment_open) {
            emit_string(pass, "'$'");
            pass.segment_open = true;
        } else if (pass.nul_ends_segment) {
            // A shell drops whatever follows \0 in the same $'...' word: start a new one.
            emit_string(pass, "'$'");
        }
        pass.nul_ends_segment = false;
    }
    emit(pass, '\\');
    return true;
}

void emit_step(pass_state& pass, const character& ch)
{
    if (pass.segment_open && !ch.escaping) {
        emit_string(pass, "''");
        pass.segment_open = false;
        pass.nul_ends_segment = false;
    }
    emit(pass, static_cast<char>(ch.c));
    if (!ch.compatible)
        pass.all_compatible = false;
}

bool common_tail(pass_state& pass, character& ch)
{
    const bool extra = pass.extra_in_force && is_member(pass.extra, ch.c);
    if ((extra || ch.close_mark) && !begin_escape(pass, ch))
        return false;
    emit_step(pass, ch);
    return true;
}

bool skips_nul(const pass_state& pass) { return !pass.backslash_escapes && (pass.flags & quote_drop_nul); }

// Whether the byte at i is the only one rendered: position rules look past skipped NULs.
bool renders_alone(const call_state& call, const pass_state& pass, size_t i)
{
    if (!pass.nothing_rendered)
        return false;
    if (call.length == unknown_length)
        return call.argument[i + 1] == '\0';
    for (size_t j = i + 1; j < call.length; ++j)
        if (call.argument[j] != '\0' || !skips_nul(pass))
            return false;
    return true;
}

bool starts_trigraph(const call_state& call, size_t i)
{
    static constexpr char third[] = {'!', '\'', '(', ')', '-', '/', '<', '=', '>'};
    if (call.length != unknown_length && i + 2 >= call.length)
        return false;
    const unsigned char* at = call.argument + i;
    return at[1] == '?' && memchr(third, at[2], sizeof third) != nullptr;
}

// ---- The byte rules ----

next_step on_nul(const call_state& call, pass_state& pass, character& ch, size_t i, bool& skipped)
{
    ch.compatible = false;
    if (pass.backslash_escapes) {
        if (!begin_escape(pass, ch))
            return next_step::restart;
        if (pass.style == style_shell_always) {
            pass.nul_ends_segment = true;
        } else if (i + 1 < call.length && call.argument[i + 1] >= '0' && call.argument[i + 1] <= '9') {
            // \0 followed by a digit would read as a longer octal escape.
            emit(pass, '0');
            emit(pass, '0');
        }
        // The 0 is the escape's own letter, like the a of \a: an extra set that holds the
        // digit must not escape it again.
        ch.c = '0';
        return next_step::emit;
    }
    if (pass.flags & quote_drop_nul) {
        // As if the byte were absent; and it keeps the text from moving into "c", where it
        // would reappear as \0.
        pass.all_compatible = false;
        skipped = true;
        return next_step::done;
    }
    return next_step::common_tail;
}

next_step on_question(const call_state& call, pass_state& pass, character& ch, size_t i, size_t& consumed)
{
    ch.compatible = false;
    if (pass.style == style_shell_always)
        return shell_special(pass) ? next_step::common_tail : next_step::restart;
    if (pass.style == style_c && (pass.flags & quote_split_trigraphs) && starts_trigraph(call, i)) {
        if (pass.omit_outer)
            return next_step::restart;
        emit_string(pass, "?\"\"?");
        ch.c = call.argument[i + 2];
        consumed = 3;
    }
    return next_step::common_tail;
}

next_step on_backslash(pass_state& pass, character& ch)
{
    ch.compatible = false;
    if (pass.style == style_shell_always)
        return shell_special(pass) ? next_step::emit : next_step::restart;
    if (pass.backslash_escapes && pass.omit_outer && pass.close_length > 0)
        return next_step::emit;
    return pass.backslash_escapes ? next_step::escaped_emit : next_step::common_tail;
}

next_step on_apostrophe(pass_state& pass)
{
    pass.apostrophe_seen = true;
    if (pass.style != style_shell_always)
        return next_step::common_tail;
    if (pass.omit_outer)
        return next_step::restart;
    if (pass.size != 0 && pass.saved_size == 0) {
        // Scan mode: the text may yet move into "c", so write nothing until that is known.
        pass.saved_size = pass.size;
        pass.size = 0;
    }
    emit_string(pass, "'\\'");
    pass.segment_open = false;
    pass.nul_ends_segment = false;
    return next_step::common_tail;
}

// Bytes whose treatment depends on the character they start.
next_step on_decoded(call_state& call, pass_state& pass, character& ch, size_t i, size_t& consumed)
{
    size_t n = 1;
    bool printable;
    if (pass.unibyte) {
        printable = isprint(ch.c);
    } else {
        measure(call);
        const size_t available = call.length - i;
        const char* at = reinterpret_cast<const char*>(call.argument + i);
        mbstate_t state{};
        char32_t wide = 0;
        const size_t result = decode_multibyte(&wide, at, available, &state);
        if (result == static_cast<size_t>(-1)) {
            printable = false;
        } else if (result == static_cast<size_t>(-2)) {
            const void* nul = memchr(at, '\0', available);
            n = nul != nullptr ? static_cast<const char*>(nul) - at : available;
            printable = false;
        } else if (result == 0) {
            printable = true;
        } else {
            n = result;
            if (pass.omit_outer && pass.style == style_shell_always)
                for (size_t j = 1; j < n; ++j)
                    if (memchr("[\\^`|", at[j], 5) != nullptr)
                        return next_step::restart;
            printable = iswprint(static_cast<wint_t>(wide));
        }
    }
    ch.compatible = printable;
    consumed = n;
    const bool octal = pass.backslash_escapes && !printable;
    if (n == 1 && !octal)
        return next_step::common_tail;
    for (size_t j = 0; j < n; ++j) {
        const unsigned char b = call.argument[i + j];
        if (octal) {
            if (!begin_escape(pass, ch))
                return next_step::restart;
            emit(pass, static_cast<char>('0' + (b >> 6)));
            emit(pass, static_cast<char>('0' + ((b >> 3) & 7)));
            ch.c = static_cast<unsigned char>('0' + (b & 7));
        } else {
            if (ch.close_mark) {
                emit(pass, '\\');
                ch.close_mark = false;
            }
            ch.c = b;
        }
        emit_step(pass, ch);
    }
    return next_step::done;
}

// ---- Runs ----

constexpr auto make_text_table()
{
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x7f; ++c)
        table[c] = c != '\\' && c != '?';
    return table;
}

constexpr auto text_table = make_text_table();

// WK_WORD_SCANNER picks the word-at-a-time variant where vectors exist, so that the host's tests
// can run it too.
#if (defined(__SSE2__) || defined(__ARM_NEON)) && !defined(WK_WORD_SCANNER)
// Where the machine has 16-byte vectors, 32 bytes are tested at a time.
using byte_vector = unsigned char __attribute__((vector_size(16)));

byte_vector outside_text(const unsigned char* p, unsigned char stop)
{
    byte_vector x;
    memcpy(&x, p, sizeof x);
    return (x < 0x20) | (x > 0x7e) | (x == '\\') | (x == '?') | (x == stop);
}

bool all_text(const unsigned char* p, unsigned char stop)
{
    const byte_vector outside = outside_text(p, stop) | outside_text(p + 16, stop);
    uint64_t words[2];
    memcpy(words, &outside, sizeof words);
    return (words[0] | words[1]) == 0;
}

constexpr size_t text_block = 32;
#else
// Word-at-a-time tests whether any byte of x is zero, below n, or above n.
constexpr uint64_t ones = 0x0101010101010101u;
constexpr uint64_t highs = 0x8080808080808080u;

constexpr uint64_t any_zero(uint64_t x) { return (x - ones) & ~x & highs; }
constexpr uint64_t any_below(uint64_t x, unsigned n) { return (x - ones * n) & ~x & highs; }
constexpr uint64_t any_above(uint64_t x, unsigned n) { return ((x + ones * (127 - n)) | x) & highs; }

bool all_text(const unsigned char* p, unsigned char stop)
{
    uint64_t x;
    memcpy(&x, p, sizeof x);
    return (any_below(x, 0x20) | any_above(x, 0x7e) | any_zero(x ^ (ones * '\\')) | any_zero(x ^ (ones * '?'))
            | any_zero(x ^ (ones * stop)))
        == 0;
}

constexpr size_t text_block = 8;
#endif

size_t text_run(const unsigned char* p, size_t limit, unsigned char stop)
{
    size_t n = 0;
    while (n + text_block <= limit && all_text(p + n, stop))
        n += text_block;
    while (n < limit && text_table[p[n]] && p[n] != stop)
        ++n;
    return n;
}

size_t plain_run(const unsigned char* p, size_t limit)
{
    size_t n = 0;
    while (n + 8 <= limit) {
        unsigned all = 1;
        for (size_t k = 0; k < 8; ++k)
            all &= unsigned{is_plain(p[n + k])};
        if (all == 0)
            break;
        n += 8;
    }
    while (n < limit && is_plain(p[n]))
        ++n;
    return n;
}

// How many bytes from i the pass can copy as they are.
size_t uneventful_run(const call_state& call, const pass_state& pass, size_t i)
{
    const unsigned char* p = call.argument + i;
    if (call.length == unknown_length) {
        // Not measured: look no further than the terminating NUL, which ends every run.
        size_t n = 0;
        switch (pass.runs) {
        case run_kind::literal: return strlen(reinterpret_cast<const char*>(p));
        case run_kind::text:
            while (text_table[p[n]] && p[n] != pass.stop)
                ++n;
            return n;
        case run_kind::plain:
            while (is_plain(p[n]))
                ++n;
            return n;
        case run_kind::none: return 0;
        }
    }
    const size_t limit = call.length - i;
    switch (pass.runs) {
    case run_kind::literal: {
        if (!(pass.flags & quote_drop_nul))
            return limit;
        const void* nul = memchr(p, '\0', limit);
        return nul != nullptr ? static_cast<const unsigned char*>(nul) - p : limit;
    }
    case run_kind::text: return text_run(p, limit, pass.stop);
    case run_kind::plain: return plain_run(p, limit);
    case run_kind::none: break;
    }
    return 0;
}

// ---- One character ----

// Renders the character at i and advances i past it; false asks for the outer-quote restart.
bool render_character(call_state& call, pass_state& pass, size_t& i)
{
    character ch = {call.argument[i], false, false, true};
    if (pass.close_test) {
        if (call.length == unknown_length && pass.close_length > 1)
            measure(call);
        if ((call.length == unknown_length || i + pass.close_length <= call.length)
            && memcmp(call.argument + i, pass.close_string, pass.close_length) == 0) {
            if (pass.omit_outer)
                return false;
            ch.close_mark = true;
        }
    }

    const byte_rule rule = byte_table[ch.c];
    size_t consumed = 1;
    bool skipped = false;
    next_step step = next_step::common_tail;
    switch (rule.kind) {
    case byte_kind::nul: step = on_nul(call, pass, ch, i, skipped); break;
    case byte_kind::question: step = on_question(call, pass, ch, i, consumed); break;
    case byte_kind::shell_letter_escape:
        if (!shell_special(pass))
            return false;
        [[fallthrough]];
    case byte_kind::letter_escape:
        ch.compatible = false;
        if (pass.backslash_escapes) {
            ch.c = static_cast<unsigned char>(rule.letter);
            step = next_step::escaped_emit;
        }
        break;
    case byte_kind::backslash: step = on_backslash(pass, ch); break;
    case byte_kind::brace:
    case byte_kind::hash_tilde: {
        const bool first =
            rule.kind == byte_kind::brace ? renders_alone(call, pass, i) : pass.nothing_rendered;
        ch.compatible = first;
        if (first && !shell_special(pass))
            return false;
        break;
    }
    case byte_kind::space:
        if (!shell_special(pass))
            return false;
        break;
    case byte_kind::special:
        ch.compatible = false;
        if (!shell_special(pass))
            return false;
        break;
    case byte_kind::apostrophe: step = on_apostrophe(pass); break;
    case byte_kind::plain: break;
    case byte_kind::decode: step = on_decoded(call, pass, ch, i, consumed); break;
    }

    switch (step) {
    case next_step::restart: return false;
    case next_step::escaped_emit:
        if (!begin_escape(pass, ch))
            return false;
        emit_step(pass, ch);
        break;
    case next_step::emit: emit_step(pass, ch); break;
    case next_step::common_tail:
        if (!common_tail(pass, ch))
            return false;
        break;
    case next_step::done: break;
    }
    if (!skipped)
        pass.nothing_rendered = false;
    i += consumed;
    return true;
}

// ---- A pass ----

pass_end finish_pass(pass_state& pass)
{
    const bool shell = pass.style == style_shell_always;
    if (pass.count == 0 && shell && pass.omit_outer)
        return pass_end::restart_outer;  // an empty word needs its quotation marks
    if (shell && !pass.omit_outer && pass.apostrophe_seen) {
        if (pass.all_compatible)
            return pass_end::restart_c;
        if (pass.size == 0 && pass.saved_size != 0)
            return pass_end::rewrite;
    }
    if (pass.close_length > 0 && !pass.omit_outer)
        emit_bytes(pass, pass.close_string, pass.close_length);
    if (pass.count < pass.size)
        pass.buffer[pass.count] = '\0';
    return pass_end::done;
}

pass_end run_pass(call_state& call, pass_state& pass)
{
    size_t i = 0;
    while (!at_end(call, i)) {
        // Inside a $'...' segment the next byte must close it first.
        if (pass.runs != run_kind::none && !pass.segment_open) {
            if (const size_t n = uneventful_run(call, pass, i); n > 0) {
                emit_bytes(pass, call.argument + i, n);
                pass.nothing_rendered = false;
                i += n;
                continue;
            }
        }
        if (!render_character(call, pass, i))
            return pass_end::restart_outer;
    }
    return finish_pass(pass);
}

}  // namespace

size_t render_quoted(char* buffer, size_t size, const char* argument, size_t length, quote_style style,
                     int flags, const uint32_t* extra_chars, const char* open_quote, const char* close_quote)
{
    // Marks, character lengths and printability all come from the locale.
    prepare_locale();
    call_state call = {reinterpret_cast<const unsigned char*>(argument), length, size, open_quote,
                       close_quote};
    pass_state pass;
    start_pass(pass, call, buffer, style, flags, extra_chars, size);
    for (;;) {
        switch (run_pass(call, pass)) {
        case pass_end::done: return pass.count;
        case pass_end::restart_outer: {
            const quote_style next = pass.style == style_shell_always && pass.backslash_escapes
                ? style_shell_escape_always
                : pass.style;
            start_pass(pass, call, buffer, next, pass.flags & ~quote_omit_outer, nullptr, size);
            break;
        }
        case pass_end::restart_c:
            start_pass(pass, call, buffer, style_c, pass.flags, pass.extra, pass.saved_size);
            break;
        case pass_end::rewrite: {
            // Same settings, now writing; the scan's findings stand, so it cannot scan again.
            const size_t saved_size = pass.saved_size;
            start_pass(pass, call, buffer, pass.given, pass.flags, pass.extra, saved_size);
            pass.apostrophe_seen = true;
            pass.all_compatible = false;
            pass.saved_size = saved_size;
            break;
        }
        }
    }
}
