// Closing the standard streams at exit, and the stream operations it is built from.
#include "support/process/close_output.h"

#include "support/process/exit_status.h"
#include "support/process/locale_setup.h"
#include "support/quote/quote_slots.h"

#include <cerrno>
#include <error.h>
#include <stdio_ext.h>
#include <unistd.h>

namespace {

const char* write_error_file_name = nullptr;
bool ignore_broken_pipe = false;

// The C library offers no function for these questions about a stream, so they are answered
// from its stream record here and nowhere else. The flag values are the C library's own.
constexpr int stream_eof_seen = 0x10;  // end-of-file indicator
constexpr int stream_in_backup = 0x100;  // reading characters given back with ungetc

bool is_reading_pushed_back(const FILE* stream) { return (stream->_flags & stream_in_backup) != 0; }

// Nothing buffered in either direction and no push-back save area: the descriptor's offset is
// the stream's position.
bool buffers_nothing(const FILE* stream)
{
    return stream->_IO_read_ptr == stream->_IO_read_end && stream->_IO_write_ptr == stream->_IO_write_base
        && stream->_IO_save_base == nullptr;
}

void record_direct_seek(FILE* stream, off64_t position)
{
    stream->_offset = position;
    stream->_flags &= ~stream_eof_seen;
}

}  // namespace

void set_write_error_file_name(const char* file_name) { write_error_file_name = file_name; }

void set_ignore_broken_pipe(bool ignore) { ignore_broken_pipe = ignore; }

int seek_stream(FILE* stream, off64_t offset, int origin)
{
    if (buffers_nothing(stream)) {
        const off64_t position = lseek64(fileno(stream), offset, origin);
        if (position == -1)
            return -1;
        record_direct_seek(stream, position);
        return 0;
    }
    return fseeko64(stream, offset, origin);
}

int flush_keeping_position(FILE* stream)
{
    // Dropping pushed-back characters first leaves the position where the program stands.
    if (stream != nullptr && __freading(stream) && is_reading_pushed_back(stream))
        seek_stream(stream, 0, SEEK_CUR);
    return fflush(stream);
}

int flush_then_close(FILE* stream)
{
    const int fd = fileno(stream);
    if (fd < 0)
        return fclose(stream);
    // Input from a pipe or terminal cannot be given back.
    if (__freading(stream) && lseek64(fd, 0, SEEK_CUR) == -1)
        return fclose(stream);
    if (flush_keeping_position(stream) == 0)
        return fclose(stream);
    // The flush's failure is the one to report.
    const int flush_errno = errno;
    const int result = fclose(stream);
    if (flush_errno != 0) {
        errno = flush_errno;
        return EOF;
    }
    return result;
}

int close_and_check_stream(FILE* stream)
{
    const bool some_pending = __fpending(stream) != 0;
    const bool had_error = ferror(stream) != 0;
    const bool close_failed = flush_then_close(stream) != 0;
    if (had_error) {
        // The failure lies in the past; no error text belongs to it.
        if (!close_failed)
            errno = 0;
        return EOF;
    }
    if (close_failed) {
        // A descriptor that was already closed, with nothing left to write, is no error.
        if (!some_pending && errno == EBADF)
            return 0;
        return EOF;
    }
    return 0;
}

void close_output_at_exit()
{
    if (close_and_check_stream(stdout) != 0 && !(ignore_broken_pipe && errno == EPIPE)) {
        const char* const message = catalogue_text("write error");
        const int error_number = errno;
        if (write_error_file_name != nullptr)
            error(0, error_number, "%s: %s", quote_colon(write_error_file_name), message);
        else
            error(0, error_number, "%s", message);
        // _exit, not exit: this already runs inside the exit.
        _exit(failure_exit_status);
    }
    if (close_and_check_stream(stderr) != 0)
        _exit(failure_exit_status);
}
