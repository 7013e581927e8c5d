// The stream operations behind the at-exit close, on real files, pipes and /dev/full.
#include "support/process/close_output.h"
#include "support/process/exit_status.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

// fclose with a failure injected after the real close: the C library's close of a descriptor
// hardly ever fails with EIO on demand.
extern "C" int __real_fclose(FILE* stream);

namespace {
int fclose_errno;  // when non-zero, fclose fails with it after closing
}  // namespace

extern "C" int __wrap_fclose(FILE* stream)
{
    const int result = __real_fclose(stream);
    if (fclose_errno == 0)
        return result;
    errno = fclose_errno;
    fclose_errno = 0;
    return EOF;
}

namespace {

// Standard output on a pipe whose reading end is closed; writes fail with EPIPE.
void stdout_to_broken_pipe()
{
    signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (pipe(fds) != 0)
        abort();
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
}

// A file of 10,000 bytes 'a', 'b', ... open for reading on a descriptor of its own.
int open_sample_file()
{
    char name[] = "/tmp/close_output_test.XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    for (int i = 0; i < 10000; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        EXPECT_EQ(write(fd, &c, 1), 1);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

TEST(CloseAndCheckStream, ErrorIndicatorWithCleanCloseHasNoErrorText)
{
    FILE* const stream = fopen("/dev/null", "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(fputc('x', stream), EOF);  // writing to an input stream sets the error indicator
    ASSERT_TRUE(ferror(stream));
    errno = EIO;
    EXPECT_EQ(close_and_check_stream(stream), EOF);
    EXPECT_EQ(errno, 0);
}

// The close's own errno is kept: only a clean close clears it.
TEST(CloseAndCheckStream, ErrorIndicatorWithFailingCloseKeepsTheCloseError)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* const stream = fdopen(fds[1], "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(fgetc(stream), EOF);  // reading an output stream sets the error indicator
    ASSERT_TRUE(ferror(stream));
    close(fds[1]);
    close(fds[0]);
    errno = 0;
    EXPECT_EQ(close_and_check_stream(stream), EOF);
    EXPECT_EQ(errno, EBADF);
}

// Only EBADF is excused when nothing was pending.
TEST(CloseAndCheckStream, NothingPendingAndCloseFailingWithEioFails)
{
    FILE* const stream = fopen("/dev/null", "w");
    ASSERT_NE(stream, nullptr);
    fclose_errno = EIO;
    EXPECT_EQ(close_and_check_stream(stream), EOF);
    EXPECT_EQ(errno, EIO);
}

// A stream without a descriptor is closed at once, its output still delivered.
TEST(CloseAndCheckStream, StreamWithoutDescriptorClosesCleanly)
{
    char memory[16] = {};
    FILE* const output = fmemopen(memory, sizeof memory, "w");
    ASSERT_NE(output, nullptr);
    ASSERT_LT(fileno(output), 0);
    fputs("kept", output);
    EXPECT_EQ(close_and_check_stream(output), 0);
    EXPECT_STREQ(memory, "kept");

    char text[] = "abc";
    FILE* const input = fmemopen(text, 3, "r");
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(fgetc(input), 'a');
    EXPECT_EQ(close_and_check_stream(input), 0);
}

TEST(CloseAndCheckStream, ClosedDescriptorWithNothingPendingIsNoError)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* const stream = fdopen(fds[1], "w");
    close(fds[1]);
    close(fds[0]);
    EXPECT_EQ(close_and_check_stream(stream), 0);
}

TEST(CloseAndCheckStream, PendingOutputOnClosedDescriptorFails)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* const stream = fdopen(fds[1], "w");
    fputs("pending", stream);
    close(fds[1]);
    close(fds[0]);
    EXPECT_EQ(close_and_check_stream(stream), EOF);
    EXPECT_EQ(errno, EBADF);
}

TEST(CloseAndCheckStream, FullDeviceReportsItsError)
{
    FILE* const stream = fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    fputs("lost", stream);
    EXPECT_EQ(close_and_check_stream(stream), EOF);
    EXPECT_EQ(errno, ENOSPC);
}

TEST(FlushThenClose, GivesUnreadInputBackToTheDescriptor)
{
    const int fd = open_sample_file();
    FILE* const stream = fdopen(dup(fd), "r");
    ASSERT_EQ(fgetc(stream), 'a');  // the stream has buffered far more than this one byte
    EXPECT_EQ(flush_then_close(stream), 0);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 1);
    close(fd);
}

TEST(FlushThenClose, DropsPushedBackInputAtTheConsumedPosition)
{
    const int fd = open_sample_file();
    FILE* const stream = fdopen(dup(fd), "r");
    ASSERT_EQ(fgetc(stream), 'a');
    ASSERT_EQ(fgetc(stream), 'b');
    ASSERT_EQ(ungetc('B', stream), 'B');
    EXPECT_EQ(flush_then_close(stream), 0);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 1);
    close(fd);
}

TEST(FlushThenClose, InputFromPipeIsClosedWithoutFlush)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "abc", 3), 3);
    close(fds[1]);
    FILE* const stream = fdopen(fds[0], "r");
    ASSERT_EQ(fgetc(stream), 'a');
    EXPECT_EQ(flush_then_close(stream), 0);
}

TEST(SeekStream, DirectSeekClearsEndOfFileAndKeepsTheStreamUsable)
{
    const int fd = open_sample_file();
    FILE* const stream = fdopen(fd, "r");
    while (fgetc(stream) != EOF) { }
    ASSERT_TRUE(feof(stream));
    EXPECT_EQ(seek_stream(stream, 2, SEEK_SET), 0);
    EXPECT_FALSE(feof(stream));
    EXPECT_EQ(ftello(stream), 2);
    EXPECT_EQ(fgetc(stream), 'c');
    EXPECT_EQ(seek_stream(stream, -1, SEEK_SET), -1);  // buffered now: the C library's seek
    fclose(stream);
}

TEST(SeekStream, FailedDirectSeekLeavesTheStreamAlone)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[1]);
    FILE* const stream = fdopen(fds[0], "r");
    EXPECT_EQ(fgetc(stream), EOF);
    EXPECT_EQ(seek_stream(stream, 0, SEEK_SET), -1);
    EXPECT_EQ(errno, ESPIPE);
    EXPECT_TRUE(feof(stream));
    fclose(stream);
}

// What standard output holds when the process closes it at exit: each prepares it and writes.
void output_to_full_device()
{
    if (freopen("/dev/full", "w", stdout) == nullptr)
        abort();
    fputs("lost", stdout);
}

void output_as_input_stream()
{
    if (freopen("/dev/null", "r", stdout) == nullptr)
        abort();
    fputc('x', stdout);  // sets the error indicator of a stream that closes cleanly
}

void output_to_broken_pipe()
{
    stdout_to_broken_pipe();
    fputs("lost", stdout);
}

struct at_exit_case {
    const char* name;
    void (*prepare_output)();
    const char* write_error_file_name;  // nullptr: none set
    bool ignore_broken_pipe;  // false: left as it starts
    int status;
    const char* err;  // the whole of standard error, as a pattern
};

constexpr at_exit_case at_exit_cases[] = {
    // The name is quoted by quote_colon, which leaves a colon in it as it is.
    {"write error names the file when set", output_to_full_device, "a:b", false, 3,
     "^prog: a:b: write error: No space left on device\n$"},
    // An error indicator is all there is to tell: the message carries no error text.
    {"error indicator alone", output_as_input_stream, nullptr, false, 3, "^prog: write error\n$"},
    // Unless asked otherwise, a broken pipe is a write error like any other.
    {"broken pipe by default", output_to_broken_pipe, nullptr, false, 3,
     "^prog: write error: Broken pipe\n$"},
    {"broken pipe ignored when asked", output_to_broken_pipe, nullptr, true, 0, "^$"},
};

TEST(CloseOutputAtExit, StatusAndMessageOfEachOutput)
{
    for (const at_exit_case& c : at_exit_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                failure_exit_status = 3;
                program_invocation_name = const_cast<char*>("prog");
                c.prepare_output();
                if (c.write_error_file_name != nullptr)
                    set_write_error_file_name(c.write_error_file_name);
                if (c.ignore_broken_pipe)
                    set_ignore_broken_pipe(true);
                close_output_at_exit();
                exit(0);
            },
            testing::ExitedWithCode(c.status), c.err);
    }
}

}  // namespace
