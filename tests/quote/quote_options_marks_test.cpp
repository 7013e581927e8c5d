// Quoting options and their operations; quote marks and the locale queries.
#include <csignal>
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/quote/quote_marks.h"
#include "support/quote/quote_options.h"
#include "tests/quote/locale_scope.h"
#include "tests/tree.h"

namespace {

// Reads the process-wide records before changing them, so it relies on other tests in the same
// process putting the default record back. A null record argument reads default_quote_options.
TEST(QuoteOptions, TheProcessRecordsStartAsDocumented)
{
    EXPECT_EQ(get_quote_style(nullptr), style_literal);
    EXPECT_EQ(default_quote_options.flags, 0);
    EXPECT_EQ(locale_quote_options.style, style_locale);
    EXPECT_EQ(locale_quote_options.flags, 0);
    const char* const names[] = {"literal", "shell",   "shell-always", "shell-escape", "shell-escape-always",
                                 "c",       "c-maybe", "escape",       "locale",       "clocale"};
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(quote_style_names[i], names[i]);
    // The name table ends with a null pointer after its ten names, so it can be walked without a
    // separate count.
    EXPECT_EQ(quote_style_names[10], nullptr);
}

TEST(QuoteOptions, SetQuoteCharChangesOneBitAndReportsTheOldOne)
{
    // The steps share one record, so each expected previous value depends on the step before it.
    // ':' is 58 = 1 * 32 + 26, hence bit 26 of word 1; '\xff' must be taken as unsigned 255 = 7 *
    // 32 + 31, hence bit 31 of word 7. The low bit of enable decides: 2 clears and 3 sets.
    quote_options options = {};
    const struct {
        char c;
        int enable;
        int previous;
        int word;
        uint32_t value;  // the word afterwards
    } steps[] = {
        {':', 1, 0, 1, 1u << 26}, {':', 1, 1, 1, 1u << 26},    {':', 2, 1, 1, 0},   {':', 3, 0, 1, 1u << 26},
        {':', 0, 1, 1, 0},        {'\xff', 1, 0, 7, 1u << 31}, {'\0', 1, 0, 0, 1u},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(set_quote_char(&options, s.c, s.enable), s.previous)
            << int(static_cast<unsigned char>(s.c)) << " enable " << s.enable;
        EXPECT_EQ(options.extra_chars[s.word], s.value);
    }
    // The last ':' step cleared its bit, so the bits for NUL and 0xff remain and the other words
    // must be zero.
    const uint32_t expected[8] = {1u, 0, 0, 0, 0, 0, 0, 1u << 31};
    EXPECT_EQ(memcmp(options.extra_chars, expected, sizeof expected), 0);
}

TEST(QuoteOptions, SetQuoteFlagsStoresAndReturnsEveryBit)
{
    quote_options options = {};
    // The value has bits set high and low in the word, which shows that the setter does not mask
    // them off.
    EXPECT_EQ(set_quote_flags(&options, 0x7fff0007), 0);
    // The second call replaces the word instead of adding to it, and hands back the previous one
    // whole.
    EXPECT_EQ(set_quote_flags(&options, quote_omit_outer), 0x7fff0007);
    EXPECT_EQ(options.flags, quote_omit_outer);
}

TEST(QuoteOptions, SetCustomQuotesKeepsFlagsAndExtraSet)
{
    quote_options options = {};
    options.style = style_c;
    options.flags = quote_drop_nul;
    set_quote_char(&options, 'x', 1);
    // EXPECT_EQ on char pointers compares addresses, so the checks below show that the record
    // keeps the caller's pointers. The strings must therefore outlive the record's use.
    static const char open[] = "<<";
    static const char close[] = ">>";
    set_custom_quotes(&options, open, close);
    EXPECT_EQ(options.style, style_custom);
    EXPECT_EQ(options.open_quote, open);
    EXPECT_EQ(options.close_quote, close);
    EXPECT_EQ(options.flags, quote_drop_nul);
    // Setting the bit again returns 1, which proves that the bit set before set_custom_quotes
    // survived it.
    EXPECT_EQ(set_quote_char(&options, 'x', 1), 1);
}

TEST(QuoteOptions, AnAbsentRecordMeansTheDefaultOne)
{
    set_quote_style(nullptr, style_escape);
    EXPECT_EQ(default_quote_options.style, style_escape);
    EXPECT_EQ(set_quote_char(nullptr, 'a', 1), 0);
    EXPECT_EQ(set_quote_flags(nullptr, 4), 0);
    EXPECT_EQ(default_quote_options.flags, 4);
    // The record is shared by the whole process. Left at style_escape, it would break the next
    // test, which expects style_literal.
    default_quote_options = {};
}

TEST(QuoteOptions, CopiesAreIndependentAndErrnoSurvives)
{
    // A known nonzero value, so that a change made during the copy would show.
    errno = ERANGE;
    quote_options* copy = copy_quote_options(nullptr);
    EXPECT_EQ(errno, ERANGE);
    copy->style = style_c;
    set_quote_char(copy, ':', 1);
    EXPECT_EQ(default_quote_options.style, style_literal);
    EXPECT_EQ(default_quote_options.extra_chars[1], 0u);
    // The copy belongs to the caller and is released with free.
    free(copy);
}

TEST(QuoteOptions, SetCustomQuotesWithoutAStringAbortsAfterSettingTheStyle)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    quote_options options = {};
    // The statement runs in a child process, so its changes do not reach this process's options.
    EXPECT_EXIT(set_custom_quotes(&options, "<", nullptr), testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(set_custom_quotes(&options, nullptr, ">"), testing::KilledBySignal(SIGABRT), "");
}

TEST(QuoteMarks, TheCharacterSetChoosesTheMarks)
{
    // The two styles differ in the C locale alone: single marks for style_locale, double for
    // style_clocale. In UTF-8 and GB18030 both give the same curly marks in that encoding.
    const struct {
        const char* locale;
        const char* locale_open;
        const char* locale_close;
        const char* clocale_open;
        const char* clocale_close;
    } cases[] = {
        {"C", "'", "'", "\"", "\""},
        {"C.UTF-8", "\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x98", "\xe2\x80\x99"},
        {"fr_FR.UTF-8", "\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x98", "\xe2\x80\x99"},
        {"zh_CN.GB18030", "\xa1\xae", "\xa1\xaf", "\xa1\xae", "\xa1\xaf"},
    };
    // Absent locales are collected and reported after the loop, so one that is not installed does
    // not stop the others from being checked.
    std::string missing;
    for (const auto& c : cases) {
        const locale_scope scope(c.locale);
        if (!scope.ok()) {
            missing += std::string(" ") + c.locale;
            continue;
        }
        EXPECT_STREQ(choose_quote_mark("`", style_locale), c.locale_open) << c.locale;
        EXPECT_STREQ(choose_quote_mark("'", style_locale), c.locale_close) << c.locale;
        EXPECT_STREQ(choose_quote_mark("`", style_clocale), c.clocale_open) << c.locale;
        EXPECT_STREQ(choose_quote_mark("'", style_clocale), c.clocale_close) << c.locale;
        const char* open = nullptr;
        const char* close = nullptr;
        lookup_quote_marks(style_clocale, &open, &close);  // no catalogue bound: untranslated
        EXPECT_STREQ(open, c.clocale_open) << c.locale;
        EXPECT_STREQ(close, c.clocale_close) << c.locale;
    }
    if (!missing.empty())
        WK_SKIP_UNLESS_DECLARED(LOCALES, "locales not available, not checked:" << missing);
}

TEST(QuoteMarks, CurrentCharsetNamesTheLocalesCharacterSet)
{
    EXPECT_STREQ(current_charset(), "ANSI_X3.4-1968");
    const locale_scope scope("C.UTF-8");
    if (!scope.ok())
        WK_SKIP_UNLESS_DECLARED(LOCALES, "locale C.UTF-8 is not available");
    EXPECT_STREQ(current_charset(), "UTF-8");
}

TEST(DecodeMultibyte, TheCLocaleTakesEveryByteAsACharacter)
{
    char32_t out = 0;
    mbstate_t state{};
    // 0xc3 would begin a two-byte character in UTF-8; here it stands for itself.
    EXPECT_EQ(decode_multibyte(&out, "\xc3", 1, &state), 1u);
    EXPECT_EQ(out, 0xc3u);
    EXPECT_EQ(decode_multibyte(&out, "\xc3", 0, &state), static_cast<size_t>(-2))
        << "nothing available: the C library's answer";
    EXPECT_EQ(decode_multibyte(&out, "a", 1, nullptr), 1u);
    EXPECT_EQ(out, U'a');
    // As with mbrtoc32, a null source asks for no decoding; the result is 0 whatever the length
    // says.
    EXPECT_EQ(decode_multibyte(&out, nullptr, 5, nullptr), 0u);
}

TEST(DecodeMultibyte, AMultibyteLocaleReportsBadSequences)
{
    const locale_scope scope("C.UTF-8");
    if (!scope.ok())
        WK_SKIP_UNLESS_DECLARED(LOCALES, "locale C.UTF-8 is not available");
    char32_t out = 0;
    mbstate_t state{};
    EXPECT_EQ(decode_multibyte(&out, "\xc3", 1, &state), static_cast<size_t>(-2));
    // The state still holds the unfinished 0xc3, so the next sequence needs a fresh one.
    state = {};
    EXPECT_EQ(decode_multibyte(&out, "\xff", 1, &state), static_cast<size_t>(-1));
    state = {};
    EXPECT_EQ(decode_multibyte(&out, "\xc3\xa9", 2, &state), 2u);
    // 0xc3 0xa9 gives 3 * 64 + 0x29 = 0xe9.
    EXPECT_EQ(out, U'\u00e9');
    EXPECT_TRUE(mbsinit(&state));
}

TEST(LocaleNames, OnlyCAndPosixAreTrivial)
{
    EXPECT_FALSE(locale_is_nontrivial(LC_CTYPE));
    setlocale(LC_ALL, "POSIX");
    EXPECT_FALSE(locale_is_nontrivial(LC_CTYPE));
    {
        const locale_scope scope("C.UTF-8");
        if (!scope.ok())
            WK_SKIP_UNLESS_DECLARED(LOCALES, "locale C.UTF-8 is not available");
        EXPECT_TRUE(locale_is_nontrivial(LC_CTYPE));
    }
    {
        const locale_scope scope("C");
        setlocale(LC_CTYPE, "C.UTF-8");  // a composite name: one name per category
        ASSERT_NE(strchr(current_locale_name(LC_ALL), ';'), nullptr);
        EXPECT_TRUE(locale_is_nontrivial(LC_ALL));
    }
    {
        const locale_scope scope("en_US.UTF-8");
        if (!scope.ok())
            WK_SKIP_UNLESS_DECLARED(LOCALES, "locale en_US.UTF-8 is not available");
        setlocale(LC_NUMERIC, "C");
        // With one category different, the LC_ALL name lists the categories separately and
        // outgrows 256 characters.
        ASSERT_GT(strlen(current_locale_name(LC_ALL)), 256u);
        EXPECT_FALSE(locale_is_nontrivial(LC_ALL)) << "a name too long to read counts as C";
    }
}

TEST(LocaleNames, CopyLocaleNameCutsAndTerminates)
{
    const locale_scope scope("C.UTF-8");
    if (!scope.ok())
        WK_SKIP_UNLESS_DECLARED(LOCALES, "locale C.UTF-8 is not available");
    char buffer[16];
    // "C.UTF-8" has 7 characters and needs 8 bytes with its terminator. Size 7 therefore stores 6
    // characters and reports ERANGE, while 8 is the first size that succeeds.
    const struct {
        size_t size;
        int result;
        const char* stored;
    } cases[] = {{4, ERANGE, "C.U"}, {7, ERANGE, "C.UTF-"}, {8, 0, "C.UTF-8"}, {16, 0, "C.UTF-8"}};
    for (const auto& c : cases) {
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(copy_locale_name(LC_CTYPE, buffer, c.size), c.result) << c.size;
        EXPECT_STREQ(buffer, c.stored);
        // At size 16 there is no byte of the buffer left behind the limit to look at.
        if (c.size < sizeof buffer) {
            EXPECT_EQ(buffer[c.size], 'x') << "written beyond the size";
        }
    }
    memset(buffer, 'x', sizeof buffer);
    // With size 0 there is no room even for the terminator, so the buffer must stay untouched.
    EXPECT_EQ(copy_locale_name(LC_CTYPE, buffer, 0), ERANGE);
    EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
