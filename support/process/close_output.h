#pragma once
#include <cstdio>
#include <sys/types.h>

// At-exit hook: closes standard output, then standard error. A failure of standard output ends
// the process with "write error" and failure_exit_status; a failure of standard error ends it
// with failure_exit_status and no message.
void close_output_at_exit();

// When set, the write-error message names this file (kept by reference).
void set_write_error_file_name(const char* file_name);
// When set, standard output failing with EPIPE is no error.
void set_ignore_broken_pipe(bool ignore);

// Closes stream; 0 when everything about it went well, EOF otherwise with errno describing the
// failure, or 0 when the stream's error indicator was all there was to tell.
int close_and_check_stream(FILE* stream);
// fclose, after giving unread input of a seekable stream back to its descriptor.
int flush_then_close(FILE* stream);
// fflush that keeps a reading stream's position at what the program consumed (null: all streams).
int flush_keeping_position(FILE* stream);
// fseeko64 that seeks the descriptor directly when the stream buffers nothing.
int seek_stream(FILE* stream, off64_t offset, int origin);
