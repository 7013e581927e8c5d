// libFuzzer target: the evaluator's entry, called again and again in one process as a shell calls
// a builtin, for any operands in any of three locales. Input layout: a locale byte, then the
// operands, each ended by a NUL byte (a last one without its NUL counts as well).
//
// No seam: every error comes back as status 2, so an exit or an abort is a finding, and so is a
// block left behind (LeakSanitizer, after every input that allocated). The quote slots are our
// own lasting state, released after each input as a shell releases them after each call.
// Standard error of the code under test is a stream on /dev/null during an input: the evaluator
// writes through the C library's stderr, libFuzzer and the sanitizers through their own.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "src/arguments.h"
#include "support/quote/quote_slots.h"

namespace {

const char* const locales[] = {"C", "C.UTF-8", "zh_CN.GB18030"};

void check(bool condition)
{
    if (!condition)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static FILE* const quiet = fopen("/dev/null", "w");
    check(quiet != nullptr);
    check(setlocale(LC_ALL, locales[data[0] % 3]) != nullptr);

    // Each operand in a block of its own size, so that a read past its end is caught.
    std::vector<std::unique_ptr<char[]>> operands;
    for (size_t start = 1; start < size;) {
        const auto* end = static_cast<const uint8_t*>(memchr(data + start, '\0', size - start));
        const size_t length = (end != nullptr ? static_cast<size_t>(end - data) : size) - start;
        operands.emplace_back(new char[length + 1]);
        memcpy(operands.back().get(), data + start, length);
        operands.back()[length] = '\0';
        start += length + 1;
    }
    std::vector<char*> argv{const_cast<char*>("test")};
    for (const auto& operand : operands)
        argv.push_back(operand.get());
    argv.push_back(nullptr);

    FILE* const kept_stderr = stderr;
    stderr = quiet;
    const int status = evaluate_operands(static_cast<int>(argv.size() - 1), argv.data());
    stderr = kept_stderr;
    check(0 <= status && status <= 2);
    free_quote_slots();
    return 0;
}
