#pragma once
#include <cstdint>
#include <ctime>

// A file's time from its status record: seconds first, nanoseconds only on equal seconds.
struct file_time {
    int64_t seconds;
    int32_t nanoseconds;
};

file_time file_time_of(const timespec& stamp);

// -1, 0 or 1 as a is earlier than, equal to or later than b.
int compare_file_times(file_time a, file_time b);
