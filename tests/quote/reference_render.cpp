// The rendering rules written out one byte at a time, with no shortcut: a second opinion on
// the library's engine, which copies runs of bytes and shares its tables with nothing here.
#include "tests/quote/reference_render.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cuchar>
#include <cwctype>
#include <langinfo.h>
#include <libintl.h>

namespace {

constexpr size_t no_length = SIZE_MAX;

// The length is measured on demand, so most steps must work with both forms.
struct argument_view {
    const unsigned char* bytes;
    size_t length;  // no_length until measured
};

// One attempt at the whole argument. start fills in the settings, run advances the progress
// fields, and an attempt that turns out to need another form is thrown away and begun again.
struct pass {
    // Settings
    quote_style style;  // in force
    int flags;
    const uint32_t* extra;
    char* buffer;
    size_t size;
    bool unibyte;
    // While this is set, a character that needs the outer marks or an escape asks for a restart
    // instead of being written.
    bool omit_outer;
    bool backslash_escapes;
    const char* close_string;
    size_t close_length;
    // Progress
    size_t count;
    // True while the output is inside a $'...' segment of a shell style.
    bool segment_open;
    size_t nul_escape_end;  // count just after the escape of a NUL in a segment; SIZE_MAX: none
    bool apostrophe_seen;
    // Stays true while the text could stand unchanged between double quotes in both shell and C.
    bool all_compatible;
    bool size_saved;
    size_t saved_size;
    bool rendered_any;  // some byte other than a skipped NUL has been handled
    bool restart;  // the outer-quote restart is asked for
};

// c is the byte to be written, which may differ from the one read: a newline becomes 'n', and an
// octal escape leaves its last digit here. escaping tells emit_step that the byte belongs to an
// escape, so the $'...' segment must stay open.
struct character {
    unsigned char c;
    bool close_mark;
    bool escaping;
    bool compatible;
};

enum class ending { done, outer, in_c, rewrite };

// Counts every byte but stores just those that fit, so count is the full length even for a short
// or zero-sized buffer. 'foo' into 3 bytes stores 'fo and counts 5.
void emit(pass& p, char byte)
{
    if (p.count < p.size)
        p.buffer[p.count] = byte;
    p.count += 1;
}

void emit_text(pass& p, const char* text)
{
    for (; *text != '\0'; ++text)
        emit(p, *text);
}

bool charset_named(const char* name, const char* wanted)
{
    // Letters match in either case by adding 32, without asking the locale. A name that is too
    // short fails at its terminator, so the loop does not read past it.
    for (; *wanted != '\0'; ++name, ++wanted) {
        const bool letter = isupper(static_cast<unsigned char>(*wanted));
        const unsigned char c = *name;
        if (letter ? !(c == *wanted || c == *wanted + 32) : c != *wanted)
            return false;
    }
    return *name == '\0';
}

const char* mark_for(const char* key, quote_style style)
{
    const char* translated = dcgettext(nullptr, key, LC_MESSAGES);
    // dcgettext returns the key pointer itself when there is no translation, so comparing
    // addresses is enough.
    if (translated != key)
        return translated;
    const char* charset = nl_langinfo(CODESET);
    if (charset == nullptr || *charset == '\0')
        charset = "ASCII";
    const bool opening = key[0] == '`';
    if (charset_named(charset, "UTF-8"))
        return opening ? "\xe2\x80\x98" : "\xe2\x80\x99";
    if (charset_named(charset, "GB18030"))
        return opening ? "\xa1\xae" : "\xa1\xaf";
    return style == style_clocale ? "\"" : "'";
}

// Reduces the ten named styles to fewer working ones. The shell styles all become
// style_shell_always and differ in omit_outer and backslash_escapes; style_c_maybe is style_c with
// omit_outer.
pass start(char* buffer, size_t size, quote_style style, int flags, const uint32_t* extra,
           const char* open_quote, const char* close_quote)
{
    pass p = {};
    p.flags = flags;
    p.extra = extra;
    p.buffer = buffer;
    p.size = size;
    p.unibyte = MB_CUR_MAX == 1;
    p.all_compatible = true;
    p.nul_escape_end = SIZE_MAX;
    p.omit_outer = (flags & quote_omit_outer) != 0;
    const char* opening = nullptr;
    switch (style) {
    case style_literal:
        p.style = style_literal;
        // There are no outer marks to omit, and leaving the flag set would make later steps ask
        // for pointless restarts.
        p.omit_outer = false;
        break;
    case style_shell:
        p.style = style_shell_always;
        p.omit_outer = true;
        opening = p.close_string = "'";
        break;
    case style_shell_always:
        p.style = style_shell_always;
        opening = p.close_string = "'";
        break;
    case style_shell_escape:
        p.style = style_shell_always;
        p.omit_outer = true;
        p.backslash_escapes = true;
        opening = p.close_string = "'";
        break;
    case style_shell_escape_always:
        p.style = style_shell_always;
        // With the outer marks omitted there is no quoting in which $'...' could open, so the
        // escapes go too and a restart leads to plain style_shell_always.
        p.backslash_escapes = !p.omit_outer;
        opening = p.close_string = "'";
        break;
    case style_c:
        p.style = style_c;
        p.backslash_escapes = true;
        opening = p.close_string = "\"";
        break;
    case style_c_maybe:
        p.style = style_c;
        p.omit_outer = true;
        p.backslash_escapes = true;
        opening = p.close_string = "\"";
        break;
    case style_escape:
        p.style = style_escape;
        p.omit_outer = false;
        p.backslash_escapes = true;
        break;
    case style_locale:
    case style_clocale:
        p.style = style;
        p.backslash_escapes = true;
        opening = mark_for("`", style);
        p.close_string = mark_for("'", style);
        break;
    case style_custom:
        p.style = style_custom;
        p.backslash_escapes = true;
        opening = open_quote;
        p.close_string = close_quote;
        break;
    default: abort();
    }
    p.close_length = p.close_string == nullptr ? 0 : strlen(p.close_string);
    // The closing mark stays set when the marks are omitted, since finding it in the text is a
    // reason to restart.
    if (opening != nullptr && !p.omit_outer)
        emit_text(p, opening);
    return p;
}

bool at_end(const argument_view& a, size_t i)
{
    return a.length == no_length ? a.bytes[i] == '\0' : i == a.length;
}

// Safe to call at any position: the measured end is the same NUL that at_end would have stopped
// at.
void measure(argument_view& a)
{
    if (a.length == no_length)
        a.length = strlen(reinterpret_cast<const char*>(a.bytes));
}

// True when the text needs the outer marks that this pass leaves out.
bool shell_special(const pass& p) { return p.style == style_shell_always && p.omit_outer; }

// Eight words of 32 bits: ':' is 58, so word 1, bit 26.
bool in_extra(const uint32_t* set, unsigned char c) { return ((set[c >> 5] >> (c & 31)) & 1u) != 0; }

// False: restart.
bool begin_escape(pass& p, character& ch)
{
    if (p.omit_outer) {
        p.restart = true;
        return false;
    }
    ch.escaping = true;
    if (p.style == style_shell_always) {
        if (!p.segment_open) {
            // Closes the running '...' and opens $'...', where the shell understands backslash
            // escapes.
            emit_text(p, "'$'");
            p.segment_open = true;
        } else if (p.nul_escape_end == p.count) {
            emit_text(p, "'$'");  // nothing may follow \0 in the same segment
        }
    }
    emit(p, '\\');
    return true;
}

void emit_step(pass& p, const character& ch)
{
    // Closes $'...' and reopens '...'. With a tab between a and b the whole becomes 'a'$'\t''b'.
    if (p.segment_open && !ch.escaping) {
        emit_text(p, "''");
        p.segment_open = false;
    }
    emit(p, static_cast<char>(ch.c));
    if (!ch.compatible)
        p.all_compatible = false;
}

void common_tail(pass& p, character& ch)
{
    // With the outer marks omitted the extra set counts in the shell styles as well; there a hit
    // leads to the restart in begin_escape, not to a backslash.
    const bool extra_applies = (p.backslash_escapes && p.style != style_shell_always) || p.omit_outer;
    if ((extra_applies && p.extra != nullptr && in_extra(p.extra, ch.c)) || ch.close_mark) {
        if (!begin_escape(p, ch))
            return;
    }
    emit_step(p, ch);
}

void escaped_emit(pass& p, character& ch)
{
    if (begin_escape(p, ch))
        emit_step(p, ch);
}

bool nul_skipped(const pass& p) { return !p.backslash_escapes && (p.flags & quote_drop_nul) != 0; }

// A lone brace is special to the shell while one inside a word is not. NULs that will be dropped
// do not count as company, so a brace next to them is still alone.
bool alone(const argument_view& a, const pass& p, size_t i)
{
    if (p.rendered_any)
        return false;
    if (a.length == no_length)
        return a.bytes[i + 1] == '\0';
    for (size_t j = 0; j < a.length; ++j)
        if (j != i && !(a.bytes[j] == '\0' && nul_skipped(p)))
            return false;
    return true;
}

bool locale_is_c()
{
    const char* name = setlocale(LC_CTYPE, nullptr);
    // The same limit as the library's: a name of more than 256 characters counts as C.
    if (name == nullptr || strlen(name) >= 257)
        return true;
    return strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0;
}

// Step for the bytes that printability decides; returns the bytes consumed.
size_t decoded(argument_view& a, pass& p, character& ch, size_t i)
{
    size_t n = 1;
    bool printable;
    if (p.unibyte) {
        printable = isprint(ch.c) != 0;
    } else {
        // The decoder needs to know how many bytes it may read.
        measure(a);
        const char* at = reinterpret_cast<const char*>(a.bytes + i);
        const size_t available = a.length - i;
        mbstate_t state;
        memset(&state, 0, sizeof state);
        char32_t w = 0;
        size_t r = mbrtoc32(&w, at, available, &state);
        if (r == static_cast<size_t>(-3))
            abort();
        // In the C locale each byte is a character of its own, so a refused byte is taken by
        // value.
        if ((r == static_cast<size_t>(-1) || r == static_cast<size_t>(-2)) && available != 0
            && locale_is_c()) {
            w = static_cast<unsigned char>(at[0]);
            r = 1;
        }
        if (r == static_cast<size_t>(-1)) {
            printable = false;
        } else if (r == static_cast<size_t>(-2)) {
            // An unfinished character at the end: the bytes left, up to a NUL, are handled
            // together as unprintable.
            n = 0;
            while (i + n < a.length && (n == 0 || at[n] != '\0'))
                ++n;
            printable = false;
        } else if (r == 0) {
            printable = true;
        } else {
            n = r;
            if (p.omit_outer && p.style == style_shell_always) {
                // In GB18030 a trailing byte can equal an ASCII character, as 0x5c does in 0x81
                // 0x5c. A shell reading bytes would take it for a backslash, so the outer marks
                // are needed.
                for (size_t j = 1; j < n; ++j) {
                    const char b = at[j];
                    if (b == '[' || b == '\\' || b == '^' || b == '`' || b == '|') {
                        p.restart = true;
                        return 0;
                    }
                }
            }
            printable = iswprint(static_cast<wint_t>(w)) != 0;
        }
    }
    ch.compatible = printable;
    const bool octal = p.backslash_escapes && !printable;
    // A single printable byte goes on to the extra-set test below; the bytes of a longer character
    // skip it.
    if (n > 1 || octal) {
        for (size_t j = 0; j < n; ++j) {
            const unsigned char b = a.bytes[i + j];
            if (octal) {
                if (!begin_escape(p, ch))
                    return 0;
                // 0xc3 is 195: 195 / 64 = 3, 24 % 8 = 0 and 195 % 8 = 3, giving \303. The last
                // digit goes through emit_step, which also records the incompatibility.
                emit(p, static_cast<char>('0' + b / 64));
                emit(p, static_cast<char>('0' + b / 8 % 8));
                ch.c = static_cast<unsigned char>('0' + b % 8);
            } else {
                // A closing mark of several bytes gets one backslash before its first byte, not
                // one for each.
                if (j == 0 && ch.close_mark) {
                    emit(p, '\\');
                    ch.close_mark = false;
                }
                ch.c = b;
            }
            emit_step(p, ch);
        }
        return n;
    }
    common_tail(p, ch);
    return 1;
}

// strchr also finds the terminator, so NUL has to be excluded first.
bool one_of(unsigned char c, const char* set) { return c != '\0' && strchr(set, c) != nullptr; }

// Handles the character at i; returns the bytes consumed (0 with p.restart set: restart).
size_t one_character(argument_view& a, pass& p, size_t i, bool& skipped)
{
    character ch = {a.bytes[i], false, false, true};
    // The shell styles are left out because their mark is dealt with in the apostrophe branch.
    if (p.backslash_escapes && p.style != style_shell_always && p.close_length > 0) {
        // Comparing several bytes could run past an end not yet known; a single byte at a valid
        // position cannot.
        if (a.length == no_length && p.close_length > 1)
            measure(a);
        if ((a.length == no_length || i + p.close_length <= a.length)
            && memcmp(a.bytes + i, p.close_string, p.close_length) == 0) {
            if (p.omit_outer) {
                p.restart = true;
                return 0;
            }
            ch.close_mark = true;
        }
    }
    const unsigned char c = ch.c;
    const bool shell = p.style == style_shell_always;
    auto needs_outer = [&p]() {
        if (shell_special(p))
            p.restart = true;
        return p.restart;
    };

    if (c == '\0') {
        ch.compatible = false;
        if (p.backslash_escapes) {
            if (!begin_escape(p, ch))
                return 0;
            // \0 followed by a digit would read as a longer octal escape, so NUL and '1' become
            // \0001. The shell styles start a new segment instead, using nul_escape_end.
            if (!shell && i + 1 < a.length && a.bytes[i + 1] >= '0' && a.bytes[i + 1] <= '9') {
                emit(p, '0');
                emit(p, '0');
            }
            ch.c = '0';
            emit_step(p, ch);  // the escape's letter: no extra-set test
            if (shell && p.segment_open)
                p.nul_escape_end = p.count;
            return p.restart ? 0 : 1;
        }
        if (p.flags & quote_drop_nul) {
            p.all_compatible = false;  // "c" would show it as \0
            skipped = true;
            return 1;
        }
        common_tail(p, ch);
        return p.restart ? 0 : 1;
    }
    if (c == '?') {
        ch.compatible = false;
        if (shell) {
            if (needs_outer())
                return 0;
        } else if (p.style == style_c && (p.flags & quote_split_trigraphs)
                   && (a.length == no_length || i + 2 < a.length) && a.bytes[i + 1] == '?'
                   && one_of(a.bytes[i + 2], "!'()-/<=>")) {
            if (p.omit_outer) {
                p.restart = true;
                return 0;
            }
            emit_text(p, "?\"\"?");
            ch.c = a.bytes[i + 2];
            common_tail(p, ch);
            return p.restart ? 0 : 3;
        }
        common_tail(p, ch);
        return p.restart ? 0 : 1;
    }
    if (c == 7 || c == 8 || c == 11 || c == 12 || c == 9 || c == 10 || c == 13) {
        ch.compatible = false;
        // Tab, newline and carriage return need shell quoting; the other four control characters
        // ask for a restart here in no style.
        if ((c == 9 || c == 10 || c == 13) && needs_outer())
            return 0;
        if (p.backslash_escapes) {
            ch.c = c == 7 ? 'a'
                : c == 8  ? 'b'
                : c == 11 ? 'v'
                : c == 12 ? 'f'
                : c == 9  ? 't'
                : c == 10 ? 'n'
                          : 'r';
            escaped_emit(p, ch);
        } else {
            common_tail(p, ch);
        }
        return p.restart ? 0 : 1;
    }
    if (c == '\\') {
        ch.compatible = false;
        if (shell) {
            if (needs_outer())
                return 0;
            // Between single quotes a backslash stands for itself.
            emit_step(p, ch);
        } else if (p.backslash_escapes && p.omit_outer && p.close_length > 0) {
            // Without outer marks a lone backslash is unambiguous and stays single. If something
            // later forces the marks, the restarted pass doubles it.
            emit_step(p, ch);
        } else if (p.backslash_escapes) {
            escaped_emit(p, ch);
        } else {
            common_tail(p, ch);
        }
        return p.restart ? 0 : 1;
    }
    const bool first = !p.rendered_any;
    if (c == '#' || c == '~' || ((c == '{' || c == '}') && alone(a, p, i))) {
        // Either character matters to a shell at the start of a word, so later ones do not force
        // the outer marks.
        ch.compatible = first;
        if (first && needs_outer())
            return 0;
        common_tail(p, ch);
        return p.restart ? 0 : 1;
    }
    if (c == '{' || c == '}') {
        ch.compatible = false;
        common_tail(p, ch);
        return p.restart ? 0 : 1;
    }
    // A space needs quoting but keeps the text compatible, so "it's me" can still end up in double
    // quotes.
    if (c == ' ') {
        if (needs_outer())
            return 0;
        common_tail(p, ch);
        return p.restart ? 0 : 1;
    }
    if (one_of(c, "!\"$&()*;<=>[^`|")) {
        ch.compatible = false;
        if (needs_outer())
            return 0;
        common_tail(p, ch);
        return p.restart ? 0 : 1;
    }
    if (c == '\'') {
        p.apostrophe_seen = true;
        if (shell) {
            if (p.omit_outer) {
                p.restart = true;
                return 0;
            }
            // The final form is open from here: double quotes, or this one. Storing stops while
            // counting goes on, and the size is kept for the pass that follows.
            if (p.size != 0 && !p.size_saved) {
                p.size_saved = true;
                p.saved_size = p.size;
                p.size = 0;
            }
            // With the apostrophe written by common_tail this makes '\'': close, escaped
            // apostrophe, reopen.
            emit_text(p, "'\\'");
            p.segment_open = false;
        }
        common_tail(p, ch);
        return p.restart ? 0 : 1;
    }
    // These are plain in each style, so they skip the printability test and its decoding.
    if (one_of(c, "%+,-./:]_") || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
        || (c >= 'a' && c <= 'z')) {
        common_tail(p, ch);
        return p.restart ? 0 : 1;
    }
    const size_t n = decoded(a, p, ch, i);
    return p.restart ? 0 : n;
}

ending run(argument_view& a, pass& p)
{
    size_t i = 0;
    while (!at_end(a, i)) {
        bool skipped = false;
        const size_t n = one_character(a, p, i, skipped);
        if (p.restart)
            return ending::outer;
        if (!skipped)
            p.rendered_any = true;
        i += n;
    }
    const bool shell = p.style == style_shell_always;
    // Nothing was written, which a shell would not see as an argument; the restart yields ''.
    if (p.count == 0 && shell && p.omit_outer)
        return ending::outer;
    if (shell && !p.omit_outer && p.apostrophe_seen) {
        // An apostrophe and nothing that double quotes would change: it's becomes "it's" instead
        // of 'it'\''s'.
        if (p.all_compatible)
            return ending::in_c;
        // The pass went on counting without storing, so it has to run again to fill the buffer. A
        // caller who passed size 0 just needs the count and gets it from this pass.
        if (p.size == 0 && p.size_saved)
            return ending::rewrite;
    }
    if (p.close_length > 0 && !p.omit_outer)
        emit_text(p, p.close_string);
    // The terminator is stored if there is room and is not part of the count.
    if (p.count < p.size)
        p.buffer[p.count] = '\0';
    return ending::done;
}

}  // namespace

size_t reference_render(char* buffer, size_t size, const char* argument, size_t length, quote_style style,
                        int flags, const uint32_t* extra_chars, const char* open_quote,
                        const char* close_quote)
{
    argument_view a = {reinterpret_cast<const unsigned char*>(argument), length};
    quote_style next_style = style;
    int next_flags = flags;
    const uint32_t* next_extra = extra_chars;
    size_t next_size = size;
    bool rewriting = false;
    size_t rewrite_saved = 0;
    // This ends after a few passes: an outer restart clears the omission that could cause another,
    // style_c then finishes, and a rewrite starts with the values that rule out a second one.
    for (;;) {
        pass p = start(buffer, next_size, next_style, next_flags, next_extra, open_quote, close_quote);
        if (rewriting) {
            // Carries over what the counting pass learned. With size_saved set the buffer is not
            // switched off again, and with all_compatible false the choice of double quotes stays
            // closed.
            p.apostrophe_seen = true;
            p.all_compatible = false;
            p.size_saved = true;
            p.saved_size = rewrite_saved;
        }
        switch (run(a, p)) {
        case ending::done: return p.count;
        case ending::outer:
            // Keeps the escapes across the restart: style_shell_escape goes on as
            // style_shell_escape_always, whereas plain style_shell goes on as style_shell_always.
            next_style =
                p.style == style_shell_always && p.backslash_escapes ? style_shell_escape_always : p.style;
            next_flags &= ~quote_omit_outer;
            // The extra characters have brought about the outer marks, so they are not
            // backslash-escaped as well.
            next_extra = nullptr;
            next_size = size;
            rewriting = false;
            break;
        case ending::in_c:
            next_style = style_c;
            // The apostrophe step set the pass's size to 0, so the real one comes from saved_size;
            // if none was saved, the caller's was 0.
            next_size = p.size_saved ? p.saved_size : 0;
            rewriting = false;
            break;
        case ending::rewrite:
            next_size = p.saved_size;
            rewriting = true;
            rewrite_saved = p.saved_size;
            break;
        }
    }
}
