// A caller's interrupt (a shell's on Ctrl-C) stops a long evaluation through the returning error
// path: status 2, no diagnostic, and whatever the grammar held released (the sanitizer tree's
// leak check sees the level stack).
#include "src/arguments.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs the words as test's operands with the interrupt flag at flag; the status.
int evaluate(std::vector<std::string> words, sig_atomic_t flag)
{
    static volatile sig_atomic_t interrupt;
    interrupt = flag;
    interrupt_flag = &interrupt;
    std::vector<char*> argv{const_cast<char*>("test")};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    const int status = evaluate_operands(static_cast<int>(argv.size() - 1), argv.data());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    interrupt_flag = nullptr;
    return status;
}

TEST(Interrupt, StopsALongIntegerComparison)
{
    const std::string digits(1 << 20, '7');
    EXPECT_EQ(evaluate({digits, "-eq", digits}, 0), 0);
    EXPECT_EQ(evaluate({digits, "-eq", digits}, 1), 2);
    // Inside groups the general grammar reads, with levels suspended on its stack.
    EXPECT_EQ(evaluate({"(", "(", "x", "-a", digits, "-eq", digits, ")", "-o", "y", ")", "-a", "z"}, 1), 2);
    // Short work finishes before anything looks at the flag.
    EXPECT_EQ(evaluate({"1", "-eq", "1"}, 1), 0);
}

}  // namespace
