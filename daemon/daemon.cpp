// daemon: detaches the calling process from its parent and its controlling terminal, so that it
// runs on in the background as the leader of a session of its own.
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char root_directory[] = "/";
constexpr char null_device_path[] = "/dev/null";
constexpr uint32_t file_type_mask = 0xF000;
constexpr uint32_t character_device_type = 0x2000;
// Major 1, minor 3 in the C library's encoding, compared as the whole 64-bit device number.
constexpr uint64_t null_device_number = 0x103;

// The open of the null device and the closes on the failure paths must not act on a pending
// cancellation request: cancellation is held off around them, and putting back the caller's
// cancellation state must not disturb errno.
void restore_cancel_state(const int old_state)
{
    const int saved_errno = errno;
    int ignored;
    pthread_setcancelstate(old_state, &ignored);
    errno = saved_errno;
}

int open_null_device_nocancel()
{
    int old_state;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
    const int fd = open(null_device_path, O_RDWR, 0);
    restore_cancel_state(old_state);
    return fd;
}

// Its result is ignored; a successful close leaves errno as the earlier failure made it.
void close_nocancel(const int fd)
{
    int old_state;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
    close(fd);
    restore_cancel_state(old_state);
}

}  // namespace

extern "C" int daemon(const int nochdir, const int noclose) noexcept
{
    const pid_t pid = fork();
    if (pid == -1)
        return -1;
    // `_exit`, not `exit`: the caller's at-exit handlers and buffered output belong to the child.
    if (pid != 0)
        _exit(0);
    if (setsid() == -1)
        return -1;
    if (nochdir == 0 && chdir(root_directory) != 0) {
        // Staying in the old directory is no failure of the routine.
    }
    if (noclose != 0)
        return 0;

    const int fd = open_null_device_nocancel();
    if (fd == -1)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0) {
        close_nocancel(fd);
        return -1;
    }
    if ((status.st_mode & file_type_mask) != character_device_type
        || static_cast<uint64_t>(status.st_rdev) != null_device_number) {
        close_nocancel(fd);
        errno = ENODEV;
        return -1;
    }
    dup2(fd, STDIN_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    // An opened 0, 1 or 2 is one of the standard descriptors now and stays open.
    if (fd > STDERR_FILENO)
        close(fd);
    return 0;
}
