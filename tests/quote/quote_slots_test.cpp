// Quote slots and the quoters built on them: growth, the built-in buffer, errno, the aborts.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/quote/quote_slots.h"

using namespace std::string_literals;

namespace {

// The first growth makes an array of 64 bytes: 8 slots where sizes and pointers have 32 bits.
constexpr int first_growth = 64 / sizeof(quote_slot);

// The slots and the locale belong to the process, not to a test. Each test therefore starts from
// the single built-in slot in the C locale, and TearDown releases whatever arrays and buffers it
// caused to be allocated.
class QuoteSlots : public testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "fast");  // no re-exec: qemu-user cannot start itself
        setlocale(LC_ALL, "C");
        free_quote_slots();
    }
    void TearDown() override { free_quote_slots(); }
};

TEST_F(QuoteSlots, AFirstShortResultStaysInTheBuiltInSlot)
{
    char* text = quote_arg("foo");
    EXPECT_STREQ(text, "'foo'");
    // A pointer comparison: the text must lie in the static buffer itself, not merely be equal.
    EXPECT_EQ(text, first_slot_buffer);
    EXPECT_EQ(quote_slot_count, 1);
    EXPECT_EQ(quote_slots, &first_slot);
}

TEST_F(QuoteSlots, SlotOneMovesTheSlotsToAnArrayOfEight)
{
    char* zero = quote_arg("foo");
    char* one = quote_arg_n(1, "bar");
    EXPECT_EQ(quote_slot_count, first_growth);
    EXPECT_NE(quote_slots, &first_slot);
    // The slot record moves into the new array but keeps pointing at the same static buffer, which
    // is why the earlier result is still readable below.
    EXPECT_EQ(quote_slots[0].buffer, first_slot_buffer);
    // A new slot gets exactly the bytes it needs: 5 characters and the terminator.
    EXPECT_EQ(quote_slots[1].size, strlen("'bar'") + 1);
    for (int i = 2; i < first_growth; ++i) {
        EXPECT_EQ(quote_slots[i].size, 0u);
        EXPECT_EQ(quote_slots[i].buffer, nullptr);
    }
    EXPECT_STREQ(zero, "'foo'");
    EXPECT_STREQ(one, "'bar'");
}

TEST_F(QuoteSlots, TheArrayGrowsByHalfOrToTheSlotAskedFor)
{
    // Each request is for the first slot beyond the array.
    const int counts_32[] = {8, 12, 18, 27, 40, 60};
    // Growth adds half the count, rounded down: 4 + 2 = 6, 6 + 3 = 9, 9 + 4 = 13. The other table
    // does the same from 8. Which one applies follows from the size of a slot, since the first
    // array is measured in bytes.
    const int counts_64[] = {4, 6, 9, 13, 19, 28};
    const int* counts = sizeof(quote_slot) == 8 ? counts_32 : counts_64;
    for (int k = 0; k < 6; ++k) {
        const int slot = quote_slot_count;
        quote_arg_n(slot, "x");
        EXPECT_EQ(quote_slot_count, counts[k]) << "slot " << slot;
    }
    // Half again would give 90 or 42 slots, too few for index 100.
    quote_arg_n(100, "x");
    EXPECT_EQ(quote_slot_count, 101) << "more than half again: the slot asked for decides";
    free_quote_slots();
    // The highest index of the first array must not cause a second growth.
    quote_arg_n(first_growth - 1, "x");
    EXPECT_EQ(quote_slot_count, first_growth);
    quote_arg_n(30, "x");
    EXPECT_EQ(quote_slot_count, 31);
    quote_arg_n(30, "y");
    EXPECT_EQ(quote_slot_count, 31) << "a slot that exists needs no growth";
}

TEST_F(QuoteSlots, ResultsOfUpTo255BytesFitTheBuiltInBuffer)
{
    // 255 characters and the terminator fill the 256 bytes exactly.
    const std::string fits(255, 'a');
    EXPECT_EQ(quote_default(fits.c_str()), first_slot_buffer);
    // One character more needs 257 bytes, so slot 0 switches to an allocated buffer of just that
    // size.
    const std::string too_long(256, 'b');
    char* heap = quote_default(too_long.c_str());
    EXPECT_NE(heap, first_slot_buffer);
    EXPECT_EQ(quote_slots[0].size, 257u);
    EXPECT_EQ(heap, too_long);
    EXPECT_EQ(quote_default(fits.c_str()), heap) << "a shorter result reuses the buffer";
    EXPECT_EQ(quote_default(std::string(257, 'c').c_str()), std::string(257, 'c'));
    // 257 characters need 258 bytes: buffers grow to the exact need and are not rounded up.
    EXPECT_EQ(quote_slots[0].size, 258u);
}

TEST_F(QuoteSlots, AfterFreeQuoteSlotsTheBuiltInSlotServesAgain)
{
    // These two calls put slot 0 on the heap and the slots into an array, so the release has both
    // to undo.
    quote_default(std::string(300, 'a').c_str());
    quote_arg_n(5, "x");
    free_quote_slots();
    EXPECT_EQ(quote_slot_count, 1);
    EXPECT_EQ(quote_slots, &first_slot);
    EXPECT_EQ(first_slot.size, 256u);
    EXPECT_EQ(quote_arg("foo"), first_slot_buffer);
}

TEST_F(QuoteSlots, ErrnoIsLeftAsItWas)
{
    const std::string long_text(1000, 'x');
    char buffer[8];
    size_t length;
    // Lambdas without captures convert to plain function pointers. Text, buffer and length are
    // therefore passed as parameters, and each row ignores those it does not use.
    const struct {
        const char* what;
        void (*quote)(const std::string&, char*, size_t*);
    } quoters[] = {
        {"quote_arg", [](const std::string&, char*, size_t*) { quote_arg("foo"); }},
        {"quote_arg, allocating", [](const std::string& s, char*, size_t*) { quote_arg(s.c_str()); }},
        {"quote_arg_n, growing", [](const std::string&, char*, size_t*) { quote_arg_n(40, "x"); }},
        {"quote_into_buffer",
         [](const std::string& s, char* b, size_t*) {
             quote_into_buffer(b, 8, s.c_str(), s.size(), nullptr);
         }},
        {"quote_alloc_len",
         [](const std::string& s, char*, size_t* l) {
             // The result belongs to the caller, and the errno check then covers the free as well.
             free(quote_alloc_len(s.c_str(), s.size(), l, nullptr));
         }},
    };
    for (const auto& q : quoters) {
        // Set again for each row, so a change made by one quoter is not blamed on the next.
        errno = EDOM;
        q.quote(long_text, buffer, &length);
        EXPECT_EQ(errno, EDOM) << q.what;
    }
}

TEST_F(QuoteSlots, EachQuoterUsesItsSlotOptionsAndLength)
{
    setlocale(LC_ALL, "C");
    // Quoters without a slot parameter are expected in slot 0. The numbered ones use different
    // slots, so a mixed-up slot argument shows in the address check even where the text is right.
    const struct {
        const char* what;
        int slot;
        char* (*quote)();
        std::string expected;
    } cases[] = {
        {"quote_default", 0, [] { return quote_default("a b"); }, "a b"},
        {"quote_default_len", 0, [] { return quote_default_len("a\0b", 3); },
         "ab"},  // quote_drop_nul is added
        {"quote_default_n", 1, [] { return quote_default_n(1, "a"); }, "a"},
        {"quote_default_n_len", 2, [] { return quote_default_n_len(2, "ab", 1); }, "a"},
        {"quote_styled", 0, [] { return quote_styled(style_shell_always, "a"); }, "'a'"},
        {"quote_styled_len", 0, [] { return quote_styled_len(style_c, "a\0b", 3); }, "\"a\\0b\""},
        {"quote_styled_n", 3, [] { return quote_styled_n(3, style_escape, "a\n"); }, "a\\n"},
        {"quote_styled_n_len", 4, [] { return quote_styled_n_len(4, style_shell, "a b", 3); }, "'a b'"},
        {"quote_with_char", 0, [] { return quote_with_char("a:b", ':'); }, "a:b"},  // no escapes in "literal"
        {"quote_with_char_len", 0, [] { return quote_with_char_len("a:b", 2, ':'); }, "a:"},
        {"quote_colon", 0, [] { return quote_colon("a:b"); }, "a:b"},
        {"quote_colon_len", 0, [] { return quote_colon_len("a:b", 3); }, "a:b"},
        {"quote_styled_colon_n", 5, [] { return quote_styled_colon_n(5, style_c, "a:b"); }, "\"a\\:b\""},
        {"quote_custom", 0, [] { return quote_custom("<", ">", "x>"); }, "<x\\>>"},
        {"quote_custom_len", 0, [] { return quote_custom_len("<", ">", "xy", 1); }, "<x>"},
        {"quote_custom_n", 6, [] { return quote_custom_n(6, "[", "]", "x"); }, "[x]"},
        {"quote_custom_n_len", 7, [] { return quote_custom_n_len(7, "[", "]", "x]", 2); }, "[x\\]]"},
        {"quote_arg", 0, [] { return quote_arg("it's"); }, "'it\\'s'"},
        {"quote_arg_len", 0, [] { return quote_arg_len("a\0b", 3); }, "'a\\0b'"},
        {"quote_arg_n", 8, [] { return quote_arg_n(8, "\x80"); }, "'\\200'"},
        {"quote_arg_n_len", 9, [] { return quote_arg_n_len(9, "a\tb", 3); }, "'a\\tb'"},
    };
    // One row at a time, since results in the same slot overwrite each other: the text, and the
    // slot it landed in.
    for (const auto& c : cases) {
        const char* const result = c.quote();
        EXPECT_EQ(result, c.expected) << c.what;
        // An assertion that stops the test, because the next line indexes the array with this
        // slot.
        ASSERT_LT(c.slot, quote_slot_count) << c.what;
        // quote_slots is read after the call because growth may have moved the array.
        EXPECT_EQ(result, quote_slots[c.slot].buffer) << c.what << " in slot " << c.slot;
    }
}

TEST_F(QuoteSlots, TheDefaultRecordSteersTheCharacterColonAndCustomQuoters)
{
    set_quote_style(nullptr, style_c);
    // The colon needs no escape in a C string; it gets one because the quoter adds it to the extra
    // set.
    EXPECT_STREQ(quote_colon("a:b"), "\"a\\:b\"");
    EXPECT_STREQ(quote_with_char("a;b", ';'), "\"a\\;b\"");
    EXPECT_STREQ(quote_default("a\n"), "\"a\\n\"");
    EXPECT_STREQ(quote_arg("a\n"), "'a\\n'") << "quote_arg has its own record";
    // The record is process-wide and the other tests here count on the literal style.
    set_quote_style(nullptr, style_literal);
    EXPECT_STREQ(quote_colon("a:b"), "a:b");
}

TEST_F(QuoteSlots, QuoteAllocKeepsNulBytesOnlyWhenItReportsTheLength)
{
    const quote_options literal = {};
    size_t length = 0;
    // With a length to report, the NUL can stay in the result. Four bytes are compared below:
    // three of text and the terminator.
    char* kept = quote_alloc_len("a\0b", 3, &length, &literal);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(kept, 4), "a\0b\0"s);
    free(kept);
    // This form returns no length, so a NUL would cut the text short for its reader; it is dropped
    // instead.
    char* dropped = quote_alloc("a\0b", 3, &literal);
    EXPECT_STREQ(dropped, "ab");
    free(dropped);
    // SIZE_MAX as the length means that the argument ends at its NUL.
    char* shell = quote_alloc_len("it's", SIZE_MAX, nullptr, nullptr);
    EXPECT_STREQ(shell, "it's") << "absent record: default_quote_options";
    free(shell);
}

TEST_F(QuoteSlots, QuoteIntoBufferPassesTheRecordOnUnchanged)
{
    quote_options options = {};
    options.style = style_literal;
    char buffer[8];
    EXPECT_EQ(quote_into_buffer(buffer, sizeof buffer, "a\0b", 3, &options), 3u) << "no quote_drop_nul added";
    options.flags = quote_drop_nul;
    EXPECT_EQ(quote_into_buffer(buffer, sizeof buffer, "a\0b", 3, &options), 2u);
    options.style = style_locale;
    // The return value is the full length, 5 for 'foo' with its marks, although three bytes were
    // stored. No terminator fits, so the check below reads exactly three bytes.
    EXPECT_EQ(quote_into_buffer(buffer, 3, "foo", SIZE_MAX, &options), 5u);
    EXPECT_EQ(std::string(buffer, 3), "'fo");
}

TEST_F(QuoteSlots, SlotNumbersOutsideTheRangeAbort)
{
    EXPECT_EXIT(quote_arg_n(-1, "x"), testing::KilledBySignal(SIGABRT), "");
    // For this index the number of slots, index plus one, would no longer fit an int.
    EXPECT_EXIT(quote_arg_n(2147483647, "x"), testing::KilledBySignal(SIGABRT), "");
}

TEST_F(QuoteSlots, Slot2147483646ExhaustsMemory)
{
    if (sizeof(void*) != 4)
        GTEST_SKIP() << "with 64-bit sizes the array fits the largest signed value and the test "
                        "would allocate gigabytes; checked on the 32-bit target";
    // 2147483647 slots of 8 bytes are about 16 GiB, beyond a 32-bit size. This must end in the
    // orderly exit with status 1, not in an abort.
    EXPECT_EXIT(quote_arg_n(2147483646, "x"), testing::ExitedWithCode(1), "memory exhausted");
}

TEST_F(QuoteSlots, CustomRecordsWithoutStringsAndStyledCustomRecordsAbort)
{
    // The styled quoters take no quote strings, so style_custom has nothing to work with.
    EXPECT_EXIT(quote_styled_n(1, style_custom, "x"), testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(quote_styled(style_custom, "x"), testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(quote_custom("<", nullptr, "x"), testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(quote_custom_n(1, nullptr, ">", "x"), testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
