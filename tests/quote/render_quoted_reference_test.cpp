// The engine against a plain byte-by-byte rendering (reference_render.cpp) on many random
// arguments: every style, random flags (unknown bits too), extra sets, custom quotation
// strings, given and NUL-ended lengths and buffer sizes from 0 to far too large. The length
// and the whole buffer, bytes beyond the size included, must be the same.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/quote/render_quoted.h"
#include "tests/quote/reference_render.h"
#include "tests/tree.h"

namespace {

// As a length it asks the engine to stop at the first NUL, so it can never stand for a measured
// length.
constexpr size_t up_to_nul = SIZE_MAX;

// Quotation marks chosen to collide with escapes: a lone backslash, a digit that can follow an
// octal escape, and multibyte marks beside stray bytes such as \xc3 that form no whole UTF-8
// character.
const char* const custom_strings[] = {
    "",         "'",    "\"",   "<<", ">>", "\\", "?", "a", "0", "'\"", "\xe2\x80\x99", "\xe2\x80\x98",
    "\xa1\xaf", "\xc3", "\x80", "}}", " ",
};

// Fragments that matter to some style. Question marks are split over adjacent literals so that the
// compiler sees no trigraph here, while the joined string still holds one. The high bytes are
// UTF-8 or GB18030 sequences, whole and cut short; \x81\x5c ends in the byte of a backslash, which
// a byte-wise reader would take for one.
const char* const pieces[] = {
    "'",
    "\"",
    "\\",
    "$",
    "#",
    "~",
    "{",
    "}",
    "?",
    "?"
    "?",
    "?"
    "?(",
    "?"
    "?/",
    "?"
    "?=",
    "?"
    "?!",
    "?"
    "?x",
    " ",
    "\t",
    "\n",
    "\r",
    "\a",
    "\b",
    "\v",
    "\f",
    "\x1b",
    "\x7f",
    "\x01",
    "@",
    "`",
    "|",
    "[",
    "^",
    "]",
    "!",
    ":",
    "*",
    "\xc3\xa9",
    "\xe2\x80\x99",
    "\xe2\x80\x98",
    "\xe2\x80",
    "\xc3",
    "\xf0\x9f\x98\x80",
    "\xa1\xae",
    "\xa1\xaf",
    "\x81\x5c",
    "\x81\x7c",
    "\x81\x60",
    "\x81\x5b",
    "\x81\x5e",
    "\x81\x30\x81\x30",
    "\x81\x30",
    "\xff",
    "<<",
    ">>",
    "}}",
};

// One set of arguments for both engines. The quote pointers are either both null or both taken
// from custom_strings, so nothing here owns or frees them.
struct request {
    std::string argument;
    bool given_length;
    quote_style style;
    int flags;
    bool with_extra;
    uint32_t extra[8];
    const char* open_quote;
    const char* close_quote;
};

// Joins up to twelve random parts, so that fragments meet: a NUL before a digit, or half a
// character before plain text. An empty argument comes out too.
std::string random_argument(std::mt19937& random)
{
    std::uniform_int_distribution<int> length_of(0, 12);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string argument;
    for (int k = length_of(random); k > 0; --k) {
        switch (kind(random)) {
        case 0: argument += '\0'; break;
        case 1: argument += static_cast<char>(byte(random)); break;
        case 2:
        // The modulus is the number of characters in the literal, which keeps its terminator out.
        case 3: argument += static_cast<char>("abz09AZ_./,"[byte(random) % 11]); break;
        // Digits get a case of their own because one after an escaped NUL changes the escape from
        // \0 to \000.
        case 4: argument += static_cast<char>('0' + byte(random) % 10); break;
        case 5:
            // Long runs of text reach the engine's block-wise scans, and their ends.
            for (int n = byte(random) % 72; n > 0; --n)
                argument += static_cast<char>(byte(random) % 16 == 0 ? 0x20 + byte(random) % 95
                                                                     : 'a' + byte(random) % 26);
            break;
        default: argument += pieces[piece(random)]; break;
        }
    }
    return argument;
}

request random_request(std::mt19937& random)
{
    std::uniform_int_distribution<int> any(0, 255);
    request r = {};
    r.argument = random_argument(random);
    // Five in eight have a length; the others end at their first NUL, even when more bytes follow
    // it.
    r.given_length = any(random) % 8 < 5;
    r.style = static_cast<quote_style>(any(random) % 11);
    r.flags = any(random) % 8;
    // The shift is 0 to 28, so the extra bit is one of 31 down to 3, above the three that the line
    // before already draws.
    if (any(random) % 8 == 0)
        r.flags |= static_cast<int>(0x80000000u >> (any(random) % 29));
    // 0 and 1 pass no set, 2 passes an empty one, and 3 to 5 fill in one to four bytes, which may
    // coincide.
    const int extra_kind = any(random) % 6;
    r.with_extra = extra_kind != 0 && extra_kind != 1;
    if (extra_kind >= 3) {
        static constexpr char favourites[] = ":0a'\"\\? #{}~$\n\x01\x80\xe2\xa1\x99\xaf";
        for (int k = any(random) % 4; k >= 0; --k) {
            // Even k takes any byte, odd k one of the favourites. The size less one leaves out the
            // terminator, so NUL enters only through the even draws.
            const unsigned char c =
                k % 2 == 0 ? any(random) : favourites[any(random) % (sizeof favourites - 1)];
            // One bit for each byte value: ':' is 58, hence bit 26 of word 1.
            r.extra[c / 32] |= 1u << (c % 32);
        }
    }
    if (extra_kind == 5 && any(random) % 8 == 0)
        memset(r.extra, 0xff, sizeof r.extra);
    // The custom style must have its strings. Another style gets them half the time and otherwise
    // keeps the null pointers of the initialiser.
    if (r.style == style_custom || any(random) % 2 == 0) {
        r.open_quote = custom_strings[any(random) % std::size(custom_strings)];
        r.close_quote = custom_strings[any(random) % std::size(custom_strings)];
        // Random text would seldom contain the closing mark, so a third of the custom requests
        // have it put in at any position, both ends included.
        if (r.style == style_custom && any(random) % 3 == 0 && r.close_quote[0] != '\0')
            r.argument.insert(any(random) % (r.argument.size() + 1), r.close_quote);
    }
    return r;
}

using engine = size_t (*)(char*, size_t, const char*, size_t, quote_style, int, const uint32_t*, const char*,
                          const char*);

// The argument in a block of exactly its bytes (and the NUL when it has no length), so that a
// read beyond it shows in the sanitizer build.
size_t run_engine(engine render, const request& r, std::vector<char>& buffer, size_t size, bool no_buffer)
{
    // With a given length there is no NUL in the block, so an engine that looks for one reads out
    // of bounds.
    const size_t bytes = r.argument.size() + (r.given_length ? 0 : 1);
    const std::unique_ptr<char[]> argument(new char[bytes]);
    memcpy(argument.get(), r.argument.c_str(), bytes);
    return render(no_buffer ? nullptr : buffer.data(), size, argument.get(),
                  r.given_length ? r.argument.size() : up_to_nul, r.style, r.flags,
                  r.with_extra ? r.extra : nullptr, r.open_quote, r.close_quote);
}

// Makes bytes printable for a failure message. Space and backslash are written in hex too, so the
// text reads back in one way only.
std::string hex(const char* bytes, size_t n)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t k = 0; k < n; ++k) {
        // Unsigned, because a negative char would index digits out of range.
        const unsigned char c = bytes[k];
        if (c >= 0x21 && c < 0x7f && c != '\\') {
            text += static_cast<char>(c);
        } else {
            text += "\\x";
            text += digits[c >> 4];
            text += digits[c & 15];
        }
    }
    return text;
}

std::string describe(const request& r, size_t size)
{
    std::string text = "argument \"" + hex(r.argument.data(), r.argument.size()) + "\"";
    text += r.given_length ? " (given length)" : " (up to NUL)";
    text += " style " + std::to_string(r.style) + " flags " + std::to_string(r.flags);
    if (r.with_extra) {
        text += " extra";
        for (uint32_t word : r.extra)
            text += " " + std::to_string(word);
    }
    if (r.open_quote != nullptr)
        text += " open \"" + hex(r.open_quote, strlen(r.open_quote)) + "\" close \""
            + hex(r.close_quote, strlen(r.close_quote)) + "\"";
    return text + " size " + std::to_string(size);
}

class AgainstReference : public testing::TestWithParam<const char*> {
protected:
    // The locale belongs to the whole process, so it goes back to C even after a failed or skipped
    // test.
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

TEST_P(AgainstReference, LengthAndEveryBufferByteAgree)
{
    if (setlocale(LC_ALL, GetParam()) == nullptr)
        WK_SKIP_UNLESS_DECLARED(LOCALES, "locale " << GetParam() << " is not available");
    // A fixed seed makes a failure repeat on the next run with the same standard library.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> any(0, 255);
    // Stops after ten mismatches, since one defect could otherwise print thousands of long
    // reports.
    int mismatches = 0;
    for (int round = 0; round < 100000 && mismatches < 10; ++round) {
        const request r = random_request(random);
        std::vector<char> unused;
        // A measuring call on the reference, so that the sizes below can be placed around the true
        // length.
        const size_t needed = run_engine(reference_render, r, unused, 0, true);
        size_t size;
        switch (any(random) % 7) {
        case 0: size = 0; break;
        // Every byte fits but the terminator does not; the next case is the first size with room
        // for it.
        case 1: size = needed; break;
        case 2: size = needed + 1; break;
        case 3: size = needed + 1 + any(random); break;
        case 4: size = SIZE_MAX; break;
        default: size = any(random) % (needed + 3); break;
        }
        // A size of SIZE_MAX claims more than there is: no arithmetic on the size may overflow.
        const size_t room = size == SIZE_MAX ? 2 * needed + 1 : size;
        const bool no_buffer = size == 0 && any(random) % 2 == 0;
        // 24 guard bytes follow the usable room. The fill is random, so a stray write is unlikely
        // to match what was there, as it could with a constant fill.
        std::vector<char> initial(room + 24);
        for (char& c : initial)
            c = static_cast<char>(any(random));
        // Both engines start from the same bytes, so comparing the whole vectors also compares
        // what each left untouched.
        std::vector<char> expected = initial;
        std::vector<char> actual = initial;
        const size_t expected_length = run_engine(reference_render, r, expected, size, no_buffer);
        const size_t actual_length = run_engine(render_quoted, r, actual, size, no_buffer);
        if (actual_length != expected_length || actual != expected) {
            ++mismatches;
            ADD_FAILURE() << describe(r, size) << "\n  expected " << expected_length << " \""
                          << hex(expected.data(), expected.size()) << "\"\n  actual   " << actual_length
                          << " \"" << hex(actual.data(), actual.size()) << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, AgainstReference, testing::Values("C", "C.UTF-8", "zh_CN.GB18030"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so C.UTF-8 becomes C_UTF_8.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
