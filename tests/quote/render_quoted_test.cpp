// The quoting engine against worked renderings, in the C locale, in C.UTF-8 and in GB18030.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <string>

#include "support/quote/render_quoted.h"
#include "tests/quote/locale_scope.h"
#include "tests/tree.h"

using namespace std::string_literals;

namespace {

// The engine takes this length as a request to look for the NUL itself.
constexpr size_t up_to_nul = SIZE_MAX;

// One worked call and its full rendering. The argument and the result are std::string because both
// may hold NUL bytes.
struct rendering_case {
    const char* locale;
    std::string argument;
    // Only compared with up_to_nul: any other value, such as given, means the size of the
    // argument.
    size_t length;  // up_to_nul: the argument ends at its first NUL
    quote_style style;
    int flags;
    std::string expected;
};

// Renders into a buffer of the stated size and returns the bytes written, without the terminator.
// It checks on the way that the byte at the size is untouched and that a terminator is there when
// it fits. It does not set c.locale or look at c.expected; both are left to the caller.
std::string render(const rendering_case& c, size_t size)
{
    // One byte more than the engine is told of, as a guard. The fill is not NUL, so a missing
    // terminator cannot pass unnoticed.
    std::string buffer(size + 1, '\xaa');
    const size_t length = c.length == up_to_nul ? up_to_nul : c.argument.size();
    // The result is the length of the full rendering even when the size cuts it short, so it can
    // exceed size.
    const size_t result = render_quoted(buffer.data(), size, c.argument.c_str(), length, c.style, c.flags,
                                        nullptr, nullptr, nullptr);
    EXPECT_EQ(buffer[size], '\xaa') << "written at the size";
    // At result == size the text fills the buffer and no terminator is written: 'foo' in 5 bytes
    // has none.
    if (result < size) {
        EXPECT_EQ(buffer[result], '\0') << "terminator";
    }
    // Drops the guard and the terminator, or the whole tail after a cut, so that the caller
    // compares text alone.
    buffer.resize(std::min(result, size));
    return buffer;
}

constexpr int drop = quote_drop_nul;
constexpr int omit = quote_omit_outer;
constexpr int split = quote_split_trigraphs;
constexpr size_t given = 0;  // length: the argument's size, NUL bytes included

// U+2018, U+2019 in UTF-8 and in GB18030.
#define LQ "\xe2\x80\x98"
// Macros rather than constants, so that they join neighbouring literals. The joint also ends the
// hex escape: in "a" RQ "b" the b stays a letter, whereas written in one literal it would be read
// as a further hex digit of \x99.
#define RQ "\xe2\x80\x99"
#define GLQ "\xa1\xae"
#define GRQ "\xa1\xaf"

// Arguments with inner NULs need the s suffix, or the string would end at the first one. Some
// pairs show a choice: it's fits in double quotes, but it's $x holds a $ that a shell expands
// there, so it gets single quotes and '\'' for the apostrophe. A NUL is \0 before a letter and
// \000 before a digit, since \01 would read as one byte. With omit the marks return once something
// needs them: ab stays bare, a"b does not.
const rendering_case rendering_cases[] = {
    {"C", "foo", up_to_nul, style_literal, 0, "foo"},
    {"C", "foo", up_to_nul, style_shell, 0, "foo"},
    {"C", "foo", up_to_nul, style_c_maybe, 0, "foo"},
    {"C", "foo", up_to_nul, style_escape, 0, "foo"},
    {"C", "foo", up_to_nul, style_shell_always, 0, "'foo'"},
    {"C", "foo", up_to_nul, style_locale, 0, "'foo'"},
    {"C", "foo", up_to_nul, style_c, 0, "\"foo\""},
    {"C", "foo", up_to_nul, style_clocale, 0, "\"foo\""},
    {"C", "", up_to_nul, style_shell, 0, "''"},
    {"C", "", up_to_nul, style_shell_always, 0, "''"},
    {"C", "", up_to_nul, style_locale, 0, "''"},
    {"C", "", up_to_nul, style_c, 0, "\"\""},
    {"C", "", up_to_nul, style_c_maybe, 0, ""},
    {"C", "", up_to_nul, style_literal, 0, ""},
    {"C", "", up_to_nul, style_escape, 0, ""},
    {"C", "a b", up_to_nul, style_shell, 0, "'a b'"},
    {"C", "a b", up_to_nul, style_c_maybe, 0, "a b"},
    {"C", "it's", up_to_nul, style_shell, 0, "\"it's\""},
    {"C", "it's", up_to_nul, style_shell_always, 0, "\"it's\""},
    {"C", "it's", up_to_nul, style_locale, 0, "'it\\'s'"},
    {"C", "it's $x", up_to_nul, style_shell, 0, "'it'\\''s $x'"},
    {"C", "a\\b", up_to_nul, style_shell, 0, "'a\\b'"},
    {"C", "a\\b", up_to_nul, style_c, 0, "\"a\\\\b\""},
    {"C", "a\\b", up_to_nul, style_c_maybe, 0, "a\\b"},
    {"C", "a\\b", up_to_nul, style_escape, 0, "a\\\\b"},
    {"C", "a\nb", up_to_nul, style_shell_escape, 0, "'a'$'\\n''b'"},
    {"C", "a\nb", up_to_nul, style_c_maybe, 0, "\"a\\nb\""},
    {"C", "a\nb", up_to_nul, style_shell, 0, "'a\nb'"},
    {"C", "a\ab", up_to_nul, style_shell, 0, "a\ab"},
    {"C", "a\ab", up_to_nul, style_shell_escape, 0, "'a'$'\\a''b'"},
    {"C", "\x80x", up_to_nul, style_shell_escape, 0, "''$'\\200''x'"},
    {"C", "\x80x", up_to_nul, style_c, 0, "\"\\200x\""},
    {"C", "a\0b"s, given, style_literal, 0, "a\0b"s},
    {"C", "a\0b"s, given, style_literal, drop, "ab"},
    {"C", "a\0b"s, given, style_c, 0, "\"a\\0b\""},
    {"C", "a\0b"s, given, style_shell_escape, 0, "'a'$'\\0''b'"},
    {"C", "\0001"s, given, style_c, 0, "\"\\0001\""},
    {"C",
     "?"
     "?(",
     up_to_nul, style_c, 0,
     "\"?"
     "?(\""},
    {"C",
     "?"
     "?(",
     up_to_nul, style_c, split, "\"?\"\"?(\""},
    {"C",
     "?"
     "?(",
     up_to_nul, style_c_maybe, split, "\"?\"\"?(\""},
    {"C",
     "?"
     "?x",
     up_to_nul, style_c, split,
     "\"?"
     "?x\""},
    {"C", "#x", up_to_nul, style_shell, 0, "'#x'"},
    {"C", "x#", up_to_nul, style_shell, 0, "x#"},
    {"C", "{", up_to_nul, style_shell, 0, "'{'"},
    {"C", "{}", up_to_nul, style_shell, 0, "{}"},
    {"C", "~", up_to_nul, style_shell, 0, "'~'"},
    {"C", "a'\n", up_to_nul, style_shell_escape_always, 0, "'a'\\'''$'\\n'"},
    {"C", "a'\n", up_to_nul, style_shell_escape_always, omit, "'a'\\''\n'"},
    {"C", "\xc3\xa9", up_to_nul, style_c, 0, "\"\\303\\251\""},
    // The flags and the extra set
    {"C", "a b", up_to_nul, style_shell_always, omit, "'a b'"},
    {"C", "ab", up_to_nul, style_shell_always, omit, "ab"},
    {"C", "ab", up_to_nul, style_c, omit, "ab"},
    {"C", "a\"b", up_to_nul, style_c, omit, "\"a\\\"b\""},
    {"C", "a'b", up_to_nul, style_locale, omit, "'a\\'b'"},
    {"C", "a\\b", up_to_nul, style_locale, omit, "a\\b"},
    {"C", "a\\b", up_to_nul, style_locale, 0, "'a\\\\b'"},
    // A skipped NUL counts for nothing in the shell's rules.
    {"C", "it\0's"s, given, style_shell, drop, "'it'\\''s'"},
    {"C", "it\0's"s, given, style_shell_always, drop, "'it'\\''s'"},
    {"C", "\0#x"s, given, style_shell, drop, "'#x'"},
    {"C", "\0~"s, given, style_shell, drop, "'~'"},
    {"C", "\0{"s, given, style_shell, drop, "'{'"},
    {"C", "{\0"s, given, style_shell, drop, "'{'"},
    {"C", "\0\0"s, given, style_shell, drop, "''"},
    {"C", "a\0#"s, given, style_shell, drop, "a#"},
    // A shell drops what follows \0 inside the same $'...' word.
    {"C", "\0\x01"s, given, style_shell_escape, drop, "''$'\\0'$'\\001'"},
    {"C", "a\0\n"s, given, style_shell_escape_always, 0, "'a'$'\\0'$'\\n'"},
    {"C", "\0\0"s, given, style_shell_escape, 0, "''$'\\0'$'\\0'"},
    // UTF-8
    {"C.UTF-8", "foo", up_to_nul, style_locale, 0, LQ "foo" RQ},
    {"C.UTF-8", "foo", up_to_nul, style_clocale, 0, LQ "foo" RQ},
    {"C.UTF-8", "\xc3\xa9", up_to_nul, style_locale, 0, LQ "\xc3\xa9" RQ},
    {"C.UTF-8", "\xc3", up_to_nul, style_locale, 0, LQ "\\303" RQ},
    {"C.UTF-8", RQ, up_to_nul, style_locale, 0, LQ "\\" RQ RQ},
    {"C.UTF-8", "a" RQ "b", given, style_locale, 0, LQ "a\\" RQ "b" RQ},
    {"C.UTF-8", "\xc3\xa9", up_to_nul, style_c, 0, "\"\xc3\xa9\""},
    {"C.UTF-8", "\xe2\x80", given, style_c, 0, "\"\\342\\200\""},
    {"C.UTF-8", "\xe2\x80\0x"s, given, style_c, 0, "\"\\342\\200\\0x\""},
    {"C.UTF-8", "\xc3\xa9", up_to_nul, style_shell, 0, "\xc3\xa9"},
    {"C.UTF-8", "it's \xc3\xa9", up_to_nul, style_shell, 0, "\"it's \xc3\xa9\""},
    {"C.UTF-8", "\xff", up_to_nul, style_shell, 0, "\xff"},
    // GB18030: a trailing byte may be an ASCII byte that a shell would read.
    {"zh_CN.GB18030", "foo", up_to_nul, style_locale, 0, GLQ "foo" GRQ},
    {"zh_CN.GB18030", "foo", up_to_nul, style_clocale, 0, GLQ "foo" GRQ},
    {"zh_CN.GB18030", "\x81\x5c", up_to_nul, style_shell, 0, "'\x81\x5c'"},
    {"zh_CN.GB18030", "\x81\x40", up_to_nul, style_shell, 0, "\x81\x40"},
    {"zh_CN.GB18030", "a" GRQ, up_to_nul, style_locale, 0, GLQ "a\\" GRQ GRQ},
};

class Rendering : public testing::TestWithParam<rendering_case> { };

// Runs each row twice, once into a buffer and once as a measurement, because callers size their
// buffer by the second.
TEST_P(Rendering, GivesTheExpectedBytesAndLength)
{
    const rendering_case& c = GetParam();
    // Must precede the calls, as the result depends on the locale: style_locale puts foo in plain
    // apostrophes in C and in U+2018 and U+2019 in C.UTF-8.
    const locale_scope scope(c.locale);
    if (!scope.ok())
        WK_SKIP_UNLESS_DECLARED(LOCALES, "locale " << c.locale << " is not available");
    // 256 is longer than any rendering in the table, so nothing is cut and the terminator check in
    // render applies.
    EXPECT_EQ(render(c, 256), c.expected);
    const size_t length = c.length == up_to_nul ? up_to_nul : c.argument.size();
    // Null with size 0 must give the full length without a write.
    EXPECT_EQ(
        render_quoted(nullptr, 0, c.argument.c_str(), length, c.style, c.flags, nullptr, nullptr, nullptr),
        c.expected.size())
        << "measuring call";
}

INSTANTIATE_TEST_SUITE_P(Worked, Rendering, testing::ValuesIn(rendering_cases));

// The rendering has 5 bytes. Size 3 cuts it, 5 holds it without a terminator, and 6 is the first
// with room for both.
TEST(RenderQuotedSizes, CutRenderingsWriteAPrefixAndTheTerminatorOnlyWithRoom)
{
    // The expected text in here is not read; each size has its own in the table below.
    const rendering_case foo = {"C", "foo", up_to_nul, style_locale, 0, "'foo'"};
    const struct {
        size_t size;
        std::string buffer;
    } cases[] = {{0, ""}, {3, "'fo"}, {5, "'foo'"}, {6, "'foo'"}};
    for (const auto& c : cases) {
        EXPECT_EQ(render(foo, c.size), c.buffer) << "size " << c.size;
    }
}

// The rendering is 12 bytes long and changes between plain quotes, \' and $'...', so the sizes 0
// to 13 cut it at every point, within an escape or a change of quotes too. 12 leaves no room for
// the terminator and 13 does. At 13 substr stops at the end of the string.
TEST(RenderQuotedSizes, ScanAndRewriteWriteTheSameAsAMeasurePromises)
{
    const rendering_case c = {"C", "a'\n", up_to_nul, style_shell_escape_always, 0, "'a'\\'''$'\\n'"};
    for (size_t size = 0; size <= 13; ++size)
        EXPECT_EQ(render(c, size), c.expected.substr(0, size)) << "size " << size;
}

// A closing string inside the argument gets one backslash in front of the whole of it, not one for
// each byte. With omit, the marks are left out only while nothing has to be escaped.
TEST(RenderQuotedCustom, UsesTheGivenStringsAndEscapesTheClosingOne)
{
    char buffer[64];
    // 9 is 2 for the opening mark, 5 for a\>>b and 2 for the closing mark.
    EXPECT_EQ(render_quoted(buffer, sizeof buffer, "a>>b", SIZE_MAX, style_custom, 0, nullptr, "<<", ">>"),
              9u);
    EXPECT_STREQ(buffer, "<<a\\>>b>>");
    EXPECT_EQ(render_quoted(buffer, sizeof buffer, "a", SIZE_MAX, style_custom, omit, nullptr, "<<", ">>"),
              1u);
    EXPECT_STREQ(buffer, "a");
    // The argument holds the closing mark, so the outer marks come back despite omit: 2 + 4 + 2
    // bytes.
    EXPECT_EQ(render_quoted(buffer, sizeof buffer, "a>>", SIZE_MAX, style_custom, omit, nullptr, "<<", ">>"),
              8u);
    EXPECT_STREQ(buffer, "<<a\\>>>>");
}

// The same set acts in three ways: a style with backslashes escapes the byte, a shell style
// without marks takes them on, and style_literal leaves the byte alone.
TEST(RenderQuotedExtra, ExtraBytesAreEscapedOrForceTheOuterMarks)
{
    uint32_t extra[8] = {};
    // The set has one bit for each byte value, 32 to a word: ':' is 58, so this is bit 26 of word
    // 1.
    extra[':' / 32] |= 1u << (':' % 32);
    char buffer[64];
    const struct {
        quote_style style;
        int flags;
        const char* expected;
    } cases[] = {
        {style_literal, 0, "a:b"},  // no escapes in this style
        {style_c, 0, "\"a\\:b\""},        {style_escape, 0, "a\\:b"},
        {style_shell_always, 0, "'a:b'"},  // the shell styles ignore it with their marks
        {style_shell, 0, "'a:b'"},  // ... and need their marks for it without
        {style_c_maybe, 0, "\"a:b\""},  // the restart drops the extra set
    };
    // The comparison ends at the NUL, which is there because each rendering is far shorter than
    // the buffer.
    for (const auto& c : cases) {
        render_quoted(buffer, sizeof buffer, "a:b", SIZE_MAX, c.style, c.flags, extra, nullptr, nullptr);
        EXPECT_STREQ(buffer, c.expected) << quote_style_names[c.style];
    }
}

// The 0 in \0 belongs to the escape and not to the argument, so the extra set must not touch it. A
// NUL followed by a real 0 gives \000 and then \0, where the second part is a backslash before
// that 0.
TEST(RenderQuotedExtra, AnEscapedNulKeepsItsDigitWhenTheExtraSetHolds0)
{
    // Escaping the 0 again gave \\0, a backslash and a 0 where the NUL was, and \00\01 for a
    // NUL before a 1, which reads as a NUL and a byte of value 1.
    uint32_t extra[8] = {};
    // '0' is 48, so this is bit 16 of word 1.
    extra['0' / 32] |= 1u << ('0' % 32);
    char buffer[64];
    const struct {
        std::string argument;
        quote_style style;
        const char* expected;
    } cases[] = {
        {"a\0b"s, style_c, "\"a\\0b\""},
        {"a\0001"s, style_escape, "a\\0001"},
        {"\0000"s, style_escape, "\\000\\0"},  // a 0 of the argument is still escaped
        {"a\0b"s, style_locale, "'a\\0b'"},
    };
    for (const auto& c : cases) {
        // The arguments contain NULs, so their sizes are passed; up_to_nul would end the first at
        // its a.
        const size_t length = render_quoted(buffer, sizeof buffer, c.argument.data(), c.argument.size(),
                                            c.style, 0, extra, nullptr, nullptr);
        // Built from the returned length, so a wrong length fails as well as a wrong byte.
        EXPECT_EQ(std::string(buffer, length), c.expected) << quote_style_names[c.style];
    }
}

// 11 is one past the last style and -1 lies below the first, so both ends of the range are tried.
TEST(RenderQuotedDeath, AStyleOutsideTheEnumerationAborts)
{
    // The fast style forks and runs the statement at once, without starting the test program again
    // for each check.
    GTEST_FLAG_SET(death_test_style, "fast");
    char buffer[8];
    // Only death by SIGABRT passes: an ordinary exit or a different signal fails the test. The
    // empty pattern accepts whatever the child writes to standard error.
    EXPECT_EXIT(render_quoted(buffer, sizeof buffer, "x", SIZE_MAX, static_cast<quote_style>(11), 0, nullptr,
                              nullptr, nullptr),
                testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(render_quoted(buffer, sizeof buffer, "x", SIZE_MAX, static_cast<quote_style>(-1), 0, nullptr,
                              nullptr, nullptr),
                testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
