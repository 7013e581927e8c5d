// File times, compared by the -nt and -ot operators and by -N.
#include "src/file_times.h"

namespace {

// -1, 0 or 1; by comparison, since a difference of two 64-bit times can overflow.
int sign_of_comparison(int64_t a, int64_t b) { return (a > b) - (a < b); }

}  // namespace

file_time file_time_of(const timespec& stamp)
{
    return {int64_t{stamp.tv_sec}, static_cast<int32_t>(stamp.tv_nsec)};
}

int compare_file_times(file_time a, file_time b)
{
    const int d =
        2 * sign_of_comparison(a.seconds, b.seconds) + sign_of_comparison(a.nanoseconds, b.nanoseconds);
    return sign_of_comparison(d, 0);
}
