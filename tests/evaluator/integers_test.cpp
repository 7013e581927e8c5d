// The integer routines and the file-time comparison, below the level the process-level cases see.
#include "src/arguments.h"
#include "src/binary_operators.h"
#include "src/file_times.h"
#include "src/integers.h"

#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

TEST(ParseIntegerOperand, ReturnsTheTextFromSignOrFirstDigit)
{
    const struct {
        const char* operand;
        int offset;
    } cases[] = {
        {"12", 0}, {" 12 ", 1}, {"+12", 1}, {"-12", 0}, {"\t -7\n", 2}, {" +0", 2}, {"-0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_integer_operand(c.operand), c.operand + c.offset) << c.operand;
}

// An error comes back to the caller: null, the evaluation failed, and the one diagnostic.
TEST(ParseIntegerOperand, InvalidIntegerFailsTheEvaluation)
{
    program_invocation_name = const_cast<char*>("test");
    for (const char* operand : {"+-1", "1 2"}) {
        args.failed = false;
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_integer_operand(operand), nullptr) << operand;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "test: invalid integer '" + std::string(operand) + "'\n");
        EXPECT_TRUE(args.failed) << operand;
    }
}

TEST(CompareDecimalStrings, SignOfEveryOrdering)
{
    const struct {
        const char* left;
        const char* right;
        int sign;
    } cases[] = {
        {"0", "-0", 0},
        {"-0", "0", 0},
        {"-000", "00", 0},
        {"12 ", "12", 0},
        {"-0", "-00 ", 0},
        {"-1", "0", -1},
        {"0", "-1", 1},
        {"-0", "1", -1},
        {"1", "-0", 1},
        {"-10", "-9", -1},
        {"-9", "-10", 1},
        {"1000", "999", 1},
        {"007", "7", 0},
        {"99999999999999999999", "99999999999999999998", 1},
        {"-99999999999999999999", "-99999999999999999998", -1},
        {"123456789012345678901234567890", "123456789012345678901234567891", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sign(compare_decimal_strings(c.left, c.right)), c.sign) << c.left << " vs " << c.right;
}

// The magnitude is 1 unless both numbers share sign and count of significant digits; then it is
// the first differing digit pair, left minus right, or right minus left for negatives.
TEST(CompareDecimalStrings, MagnitudeOfTheResult)
{
    const struct {
        const char* left;
        const char* right;
        int result;
    } cases[] = {
        {"123", "129", -6},  {"0015", "12 ", 3}, {"-0019", "-0011", -8}, {"-11", "-19", 8},
        {"-100", "-99", -1}, {"99", "-99", 1},   {"-99", "99", -1},      {"0", "5", -1},
        {"-0", "-5", 1},     {"-5", "-0", -1},   {"5", "-0", 1},         {"90", "10", 8},
        {"12 ", "12\t", 0},  {"15", "12", 3},    {"-15", "-12", -3},     {"100", "99", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare_decimal_strings(c.left, c.right), c.result) << c.left << " vs " << c.right;
}

TEST(UnsignedToDecimal, ZeroAndLargest)
{
    char buffer[decimal_buffer_size];
    EXPECT_STREQ(unsigned_to_decimal(0, buffer), "0");
    EXPECT_STREQ(unsigned_to_decimal(UINT64_MAX, buffer), "18446744073709551615");
    EXPECT_EQ(unsigned_to_decimal(UINT64_MAX, buffer), buffer);
    EXPECT_STREQ(unsigned_to_decimal(4294967296u, buffer), "4294967296");
    // The digits end just before the buffer's last character.
    EXPECT_EQ(unsigned_to_decimal(0, buffer), buffer + decimal_buffer_size - 2);
    EXPECT_EQ(unsigned_to_decimal(9, buffer), buffer + decimal_buffer_size - 2);
    EXPECT_EQ(unsigned_to_decimal(10, buffer), buffer + decimal_buffer_size - 3);
    EXPECT_STREQ(unsigned_to_decimal(10, buffer), "10");
    EXPECT_STREQ(unsigned_to_decimal(1000000000000000000u, buffer), "1000000000000000000");
}

// The callers ask is_binary_op first; an operator that is none of the twelve tokens is still an
// error: a minus-sign word as a syntax error. (Any other word is a failed internal assertion,
// tested with the other assertions.)
TEST(BinaryOperator, MinusSignWordOutsideTheTokensIsASyntaxError)
{
    char program[] = "test";
    char left[] = "a";
    char dash_word[] = "-x";
    char right[] = "b";
    char* argv[] = {program, left, dash_word, right, nullptr};
    program_invocation_name = program;
    args = {argv, 4, 1, false};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(binary_operator(false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "test: '-x': unknown binary operator\n");
    EXPECT_TRUE(args.failed);
}

TEST(CompareFileTimes, SecondsFirstThenNanoseconds)
{
    EXPECT_EQ(compare_file_times({5, 1}, {5, 1}), 0);
    EXPECT_EQ(compare_file_times({5, 2}, {5, 1}), 1);
    EXPECT_EQ(compare_file_times({4, 999999999}, {5, 0}), -1);
    // Far-apart times whose difference would overflow 64 bits.
    EXPECT_EQ(compare_file_times({INT64_MIN, 0}, {INT64_MAX, 0}), -1);
    EXPECT_EQ(compare_file_times({INT64_MAX, 0}, {INT64_MIN, 999999999}), 1);
}

}  // namespace
