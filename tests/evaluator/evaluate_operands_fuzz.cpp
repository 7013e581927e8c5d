// libFuzzer target: the evaluator's entry, after test's own start, for any operands in any of three
// locales. Input layout: a locale byte, then the operands, each ended by a NUL byte (a last one
// without its NUL counts as well).
//
// Each input is run as a process of its own would run it: the locale is put back to the C locale
// that a process starts in, LC_ALL names the chosen one, and start_up arms the deferred set-up
// again. The seams, all C-linkage link-time wrappers (-Wl,--wrap=...):
// - exit: an error exit (syntax_error's exit(2)) jumps back here; any other status, or an exit
//   outside an input, is real. An abort stays what it is: a finding.
// - atexit: start_up's at-exit stream check is not registered. The harness's standard streams
//   belong to libFuzzer, whose own exit ends the process once; the check is the close-output
//   tests' subject.
// - malloc, calloc, realloc, reallocarray, free: blocks that our code allocates during an input are
//   recorded. An error exit leaves behind what the abandoned frames held (the parser's stack of
//   levels): after it, and after every input, the quote slots are released (a new process has
//   none), and at an error exit every recorded block still live is freed. So an error exit reads
//   as no leak, while a block lost on the path that returns still does.
// Standard error of the code under test is a stream on /dev/null during an input: the evaluator
// writes through the C library's stderr, libFuzzer and the sanitizers through their own.
#include <clocale>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "src/arguments.h"
#include "src/start_up.h"
#include "support/process/close_output.h"
#include "support/quote/quote_slots.h"

extern "C" {
[[noreturn]] void __real_exit(int status);
int __real_atexit(void (*function)());
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void* __real_reallocarray(void* block, size_t count, size_t size);
void __real_free(void* block);
}

namespace {

const char* const locales[] = {"C", "C.UTF-8", "zh_CN.GB18030"};

jmp_buf error_exit;
bool in_input = false;
int exit_status = 0;

// The blocks recorded during the current input; the evaluator holds a handful at a time.
constexpr size_t most_blocks = 4096;
void* blocks[most_blocks];
size_t block_count = 0;

void check(bool condition)
{
    if (!condition)
        abort();
}

void record(void* block)
{
    if (!in_input || block == nullptr)
        return;
    check(block_count < most_blocks);
    blocks[block_count++] = block;
}

void forget(void* block)
{
    if (!in_input || block == nullptr)
        return;
    for (size_t i = 0; i < block_count; ++i)
        if (blocks[i] == block) {
            blocks[i] = blocks[--block_count];
            return;
        }
}

}  // namespace

extern "C" {

void __wrap_exit(int status)
{
    if (!in_input)
        __real_exit(status);
    exit_status = status;
    longjmp(error_exit, 1);
}

int __wrap_atexit(void (*function)())
{
    if (function == close_output_at_exit)
        return 0;
    return __real_atexit(function);
}

void* __wrap_malloc(size_t size)
{
    void* const block = __real_malloc(size);
    record(block);
    return block;
}

void* __wrap_calloc(size_t count, size_t size)
{
    void* const block = __real_calloc(count, size);
    record(block);
    return block;
}

void* __wrap_realloc(void* block, size_t size)
{
    void* const moved = __real_realloc(block, size);
    if (moved != nullptr || size == 0)
        forget(block);
    record(moved);
    return moved;
}

void* __wrap_reallocarray(void* block, size_t count, size_t size)
{
    void* const moved = __real_reallocarray(block, count, size);
    if (moved != nullptr || count == 0 || size == 0)
        forget(block);
    record(moved);
    return moved;
}

void __wrap_free(void* block)
{
    forget(block);
    __real_free(block);
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static FILE* const quiet = fopen("/dev/null", "w");
    check(quiet != nullptr);
    static unsigned current_locale = ~0u;
    const unsigned locale = data[0] % 3;
    if (locale != current_locale) {
        setenv("LC_ALL", locales[locale], 1);
        current_locale = locale;
    }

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

    setlocale(LC_ALL, "C");
    FILE* const kept_stderr = stderr;
    stderr = quiet;
    block_count = 0;
    in_input = true;
    if (setjmp(error_exit) == 0) {
        start_up(argv[0]);
        const int status = evaluate_operands(static_cast<int>(argv.size() - 1), argv.data());
        check(status == 0 || status == 1);
        free_quote_slots();
        block_count = 0;
    } else {
        check(exit_status == 2);
        free_quote_slots();
        while (block_count > 0)
            __wrap_free(blocks[block_count - 1]);
    }
    in_input = false;
    stderr = kept_stderr;
    return 0;
}

}  // extern "C"
