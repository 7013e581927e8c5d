#include "support/process/exit_status.h"
#include "support/process/program_name.h"
#include "support/process/report.h"
#include "tests/process/alloc_hooks.h"
#include "tests/process/child.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

char* format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* const result = format_to_string(format, args);
    va_end(args);
    return result;
}

char* join(ptrdiff_t count, ...)
{
    va_list strings;
    va_start(strings, count);
    char* const result = concatenate_strings(count, strings);
    va_end(strings);
    return result;
}

void report_at(int status, int errnum, const char* file_name, unsigned line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_verror_at_line(status, errnum, file_name, line, format, args);
    va_end(args);
}

void report(int status, int errnum, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_verror(status, errnum, format, args);
    va_end(args);
}

TEST(FormatToString, JoinsPlainDirectivesAndFormatsTheRest)
{
    constexpr struct {
        const char* format;
        const char* expected;
        bool through_printf;
    } cases[] = {
        // The arguments are always "ab", "cd", "100%d".
        {"%s%s", "abcd", false},  {"%s%s%s", "abcd100%d", false}, {"", "", false},
        {"%5s", "   ab", true},   {"x%s", "xab", true},           {"%s%s ", "abcd ", true},
        {"%s %s", "ab cd", true}, {"%ss", "abs", true},           {"%%", "%", true},
        {"%.1s", "a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        hooks.vasprintf_calls = 0;
        char* const text = format(c.format, "ab", "cd", "100%d");
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.expected);
        EXPECT_EQ(hooks.vasprintf_calls, c.through_printf ? 1 : 0);
        free(text);
    }
}

TEST(FormatToString, PrintfFailureOtherThanMemoryIsReturned)
{
    hooks.vasprintf_errno = EOVERFLOW;
    errno = 0;
    char* const text = format("%d", 1);
    const int failure = errno;
    hooks.vasprintf_errno = 0;
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(failure, EOVERFLOW);
}

TEST(ConcatenateStrings, JoinsInOrder)
{
    constexpr struct {
        ptrdiff_t count;
        const char* expected;
    } cases[] = {
        {0, ""}, {1, "ab"}, {2, "ab"}, {3, "abcd"}, {4, "abcd%s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        char* const text = join(c.count, "ab", "", "cd", "%s");
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.expected);
        free(text);
    }
}

// A string of exactly 2^30 bytes that costs a single mebibyte of memory: one shared page run
// mapped over and over, ended by a zero byte. Null where the address space cannot hold it.
const char* gibibyte_string()
{
    constexpr size_t chunk = size_t{1} << 20;
    constexpr size_t length = size_t{1} << 30;
    const long page = sysconf(_SC_PAGESIZE);
    const int fd = memfd_create("run", 0);
    if (fd < 0 || ftruncate(fd, chunk) != 0)
        return nullptr;
    void* const run = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (run == MAP_FAILED)
        return nullptr;
    memset(run, 'a', chunk);
    char* const base =
        static_cast<char*>(mmap(nullptr, length + page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base == MAP_FAILED)
        return nullptr;
    for (size_t offset = 0; offset < length; offset += chunk) {
        if (mmap(base + offset, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED)
            return nullptr;
    }
    if (mmap(base + length, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
        return nullptr;
    return base;
}

// Four such strings add up to exactly 2^32: a total kept in a 32-bit word without saturation
// would wrap to 0 and the copy would overrun a 1-byte block; without the test against the
// signed maximum, a saturated total would ask for SIZE_MAX + 1, that is 0, bytes. (Each case
// of this kind scans gigabytes, so there is one.)
TEST(ConcatenateStrings, TotalAboveSignedMaximumIsOverflow)
{
    if (sizeof(size_t) != 4)
        GTEST_SKIP() << "needs strings longer than PTRDIFF_MAX in total: only a 32-bit address "
                        "space can hold them";
    const char* const huge = gibibyte_string();
    ASSERT_NE(huge, nullptr) << "cannot map a 1 GiB string: " << strerror(errno);
    errno = 0;
    EXPECT_EQ(join(4, huge, huge, huge, huge), nullptr);
    EXPECT_EQ(errno, EOVERFLOW);
}

struct report_case {
    int status;
    int errnum;
    const char* file_name;
    unsigned line;
    const char* format;
    const char* ending;
    const char* err;
};

// A child that gets back from the report exits with 42.
constexpr report_case report_cases[] = {
    {0, 0, nullptr, 0, "%s%s", "exit 42", "wk: 100%dab\n"},
    {0, 0, nullptr, 0, "%s", "exit 42", "wk: 100%d\n"},  // joined, never a format
    {0, 0, nullptr, 0, "", "exit 42", "wk: \n"},
    {0, 0, nullptr, 0, "[%s]", "exit 42", "wk: [100%d]\n"},  // formatted once, not twice
    {3, 0, nullptr, 0, "%s", "exit 3", "wk: 100%d\n"},
    {0, ENOENT, nullptr, 0, "%s", "exit 42", "wk: 100%d: No such file or directory\n"},
    {0, 0, "f.c", 7, "%s", "exit 42", "wk:f.c:7: 100%d\n"},
    {4, EACCES, "f.c", 7, "%s-%s", "exit 4", "wk:f.c:7: 100%d-ab: Permission denied\n"},
};

TEST(ReportVerror, WritesOneLineAndEndsOnlyWithNonZeroStatus)
{
    for (const report_case& c : report_cases) {
        SCOPED_TRACE(c.format);
        SCOPED_TRACE(c.status);
        const child_result r = run_in_child([&] {
            record_program_name("wk");
            if (c.file_name != nullptr)
                report_at(c.status, c.errnum, c.file_name, c.line, c.format, "100%d", "ab");
            else
                report(c.status, c.errnum, c.format, "100%d", "ab");
            return 42;
        });
        EXPECT_EQ(r.ending, c.ending);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// Failures while formatting: "memory exhausted" with failure_exit_status, or an abort for
// anything else. The status asked of the report is never used on these paths.
TEST(ReportVerror, FormattingFailures)
{
    constexpr struct {
        const char* what;
        const char* format;
        bool fail_allocation;
        int vasprintf_errno;
        const char* ending;
        const char* err;
    } cases[] = {
        {"joining runs out of memory", "%s%s", true, 0, "exit 2", "wk: memory exhausted\n"},
        {"printf runs out of memory", "<%s>", false, ENOMEM, "exit 2", "wk: memory exhausted\n"},
        {"printf overflows", "<%s>", false, EOVERFLOW, "signal 6",
         "wk: unable to display error message: Value too large for defined data type\n"},
        {"printf fails otherwise", "<%s>", false, EILSEQ, "signal 6",
         "wk: unable to display error message: Invalid or incomplete multibyte or wide "
         "character\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const child_result r = run_in_child([&] {
            record_program_name("wk");
            failure_exit_status = 2;
            hooks.vasprintf_errno = c.vasprintf_errno;
            hooks.fail = c.fail_allocation;
            report(5, 0, c.format, "x", "y");
            return 42;
        });
        EXPECT_EQ(r.ending, c.ending);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
