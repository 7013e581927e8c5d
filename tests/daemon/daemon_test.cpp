// The detach routine in real processes. Each case forks a caller that prepares its descriptors,
// directory and (where needed) a private mount namespace, then calls daemon; the process that
// comes back from the call writes one record down a pipe, since its standard descriptors may
// point at the null device by then.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/tree.h"

// The object's status query, wrapped at link time (-Wl,--wrap) so that a case can make it fail.
#define WK_PASTE_(a, b) a##b
// Goes through WK_PASTE_ so that WK_STATUS_QUERY is replaced by its value before the tokens are
// joined; with ## applied here, the macro's own name would end up in the symbol.
#define WK_PASTE(a, b) WK_PASTE_(a, b)
// With --wrap the linker binds the __real_ name to the genuine routine and sends undefined
// references to the plain name to the __wrap_ function below.
extern "C" int WK_PASTE(__real_, WK_STATUS_QUERY)(int fd, struct stat* status);

namespace {

// Armed in detach_and_report, after take_state_before_call, so that the snapshot cannot use up the
// failure. The detached child inherits both values through the fork.
int status_query_failures_left = 0;
int status_query_failure_errno = 0;

}  // namespace

extern "C" int WK_PASTE(__wrap_, WK_STATUS_QUERY)(int fd, struct stat* status)
{
    // Counts down, so with a count of 1 the first query fails and later ones, such as those made
    // for the report, reach the real routine.
    if (status_query_failures_left > 0) {
        --status_query_failures_left;
        errno = status_query_failure_errno;
        return -1;
    }
    return WK_PASTE(__real_, WK_STATUS_QUERY)(fd, status);
}

namespace {

// Descriptors from this number up are left out of the comparison of open descriptors before and
// after the call.
constexpr int descriptor_limit = 1024;
constexpr uid_t nobody = 65534;

enum class null_device_fixture { real, regular_file, other_character_device, missing };

// The defaults describe a plain daemon(0, 0) with the real null device and all three standard
// descriptors open; a case sets only what it varies.
struct scenario {
    int nochdir = 0;
    int noclose = 0;
    null_device_fixture null_device = null_device_fixture::real;
    bool stdin_closed = false;
    bool controlling_terminal = false;
    bool fork_denied = false;
    // Zero means that no status query is made to fail.
    int status_query_errno = 0;
    bool cancellation_pending = false;
    bool child_exits_normally = false;
};

enum class record_kind : int { report, exit_handler, setup_failed, cancellation_not_pending };

struct descriptor_state {
    bool open;
    bool null_device;
    bool unchanged;
};

// Sent through the pipe as raw bytes, so it must hold no pointers or owning members. At about 312
// bytes it stays below PIPE_BUF, so records written by the caller and by the child cannot mix.
struct record {
    record_kind kind;
    pid_t pid;
    // The process id saved before the call; it equals pid exactly when the writer is the caller
    // itself and not a detached child.
    pid_t caller;
    int result;
    int error;
    pid_t session;
    pid_t group;
    // Zero when /dev/tty could be opened, otherwise the errno of the attempt.
    int terminal_error_before;
    int terminal_error;
    // The lowest descriptor above 2 that is open after the call but was not before, or -1 for
    // none; lost_fd is the reverse.
    int leftover_fd;
    int lost_fd;
    bool standard_was_open[3];
    descriptor_state standard[3];
    char cwd[256];
};

struct outcome {
    pid_t caller_pid;
    int caller_status;
    std::vector<record> records;

    // Keeps the order in which the records arrived; the result is empty when the kind never
    // occurred.
    std::vector<record> of_kind(const record_kind kind) const
    {
        std::vector<record> found;
        for (const record& r : records) {
            if (r.kind == kind)
                found.push_back(r);
        }
        return found;
    }
};

// State of the calling process taken just before the call; the child inherits it by the fork.
struct before_call {
    int report_fd = -1;
    pid_t caller = 0;
    int terminal_error = 0;
    bool open[descriptor_limit] = {};
    // An entry means something only where standard_open is true for the same descriptor.
    struct stat standard[3] = {};
    bool standard_open[3] = {};
} before;

void write_record(const record& r)
{
    // A failed write has nowhere to be reported; it shows up in the test process as a missing
    // record.
    const ssize_t ignored = write(before.report_fd, &r, sizeof r);
    static_cast<void>(ignored);
}

record new_record(const record_kind kind)
{
    // Zeroes every field first, so kinds other than report carry zeros in the fields they do not
    // set.
    record r{};
    r.kind = kind;
    r.pid = getpid();
    r.caller = before.caller;
    return r;
}

// Only sets entries and never clears them, so the array must start out all false. If /proc cannot
// be read it stays as it was.
void list_open_descriptors(bool (&open)[descriptor_limit])
{
    DIR* const dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return;
    while (const dirent* const entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        // The names "." and ".." would convert to 0 and mark standard input as open. The
        // descriptor of the listing itself is skipped because closedir ends it.
        if (entry->d_name[0] != '.' && fd != dirfd(dir) && fd < descriptor_limit)
            open[fd] = true;
    }
    closedir(dir);
}

int opening_terminal_error()
{
    // On Linux this open fails with ENXIO when the process has no controlling terminal.
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd == -1)
        return errno;
    close(fd);
    return 0;
}

// The terminal probe closes its descriptor before the others are examined. With standard input
// closed, the probe may briefly occupy descriptor 0, which must not be recorded as open.
void take_state_before_call()
{
    before.caller = getpid();
    before.terminal_error = opening_terminal_error();
    for (int fd = 0; fd < 3; ++fd)
        before.standard_open[fd] = fstat(fd, &before.standard[fd]) == 0;
    list_open_descriptors(before.open);
}

// The result and errno come in as arguments because the calls made here overwrite errno.
record report_after_call(const int result, const int error)
{
    record r = new_record(record_kind::report);
    r.result = result;
    r.error = error;
    r.session = getsid(0);
    r.group = getpgrp();
    r.terminal_error_before = before.terminal_error;
    r.terminal_error = opening_terminal_error();
    for (int fd = 0; fd < 3; ++fd) {
        struct stat now;
        const bool open = fstat(fd, &now) == 0;
        r.standard_was_open[fd] = before.standard_open[fd];
        r.standard[fd].open = open;
        // Device 1:3 is the null device on Linux; checking the number as well as the type tells it
        // from /dev/zero, which is a character device too.
        r.standard[fd].null_device = open && S_ISCHR(now.st_mode) && now.st_rdev == makedev(1, 3);
        // Closed before and after counts as unchanged. When open both times, device and inode must
        // match, so a descriptor redirected to another file is noticed.
        r.standard[fd].unchanged = open == before.standard_open[fd]
            && (!open
                || (now.st_dev == before.standard[fd].st_dev && now.st_ino == before.standard[fd].st_ino));
    }
    bool open_now[descriptor_limit] = {};
    list_open_descriptors(open_now);
    r.leftover_fd = -1;
    r.lost_fd = -1;
    // Runs downwards so that the lowest number wins: if 5 and 7 were both left over, 7 is stored
    // first and then replaced by 5. Descriptors 0 to 2 are judged separately above.
    for (int fd = descriptor_limit - 1; fd > 2; --fd) {
        if (open_now[fd] && !before.open[fd])
            r.leftover_fd = fd;
        if (before.open[fd] && !open_now[fd])
            r.lost_fd = fd;
    }
    if (getcwd(r.cwd, sizeof r.cwd) == nullptr)
        r.cwd[0] = '\0';
    return r;
}

// Ends with status 0 because the record carries the failure, which run turns into a test failure.
// _exit keeps the exit handler and the buffered text from adding false evidence.
[[noreturn]] void setup_failed(const int error)
{
    record r = new_record(record_kind::setup_failed);
    r.error = error;
    write_record(r);
    _exit(0);
}

void note_exit_handler() { write_record(new_record(record_kind::exit_handler)); }

// Calls the routine and reports from whichever process comes back from it.
[[noreturn]] void detach_and_report(const scenario& s)
{
    status_query_failures_left = s.status_query_errno != 0 ? 1 : 0;
    status_query_failure_errno = s.status_query_errno;
    const int result = daemon(s.nochdir, s.noclose);
    // Saved at once, before another library call can change it.
    const int error = errno;
    // Writing the report must not act on a pending cancellation request either.
    int cancel_state;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
    write_record(report_after_call(result, error));
    // A request that is still pending ends the thread inside pthread_testcancel, so the record
    // after it is written only when the request has been lost.
    if (s.cancellation_pending) {
        pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &cancel_state);
        pthread_testcancel();
        write_record(new_record(record_kind::cancellation_not_pending));
    }
    // std::exit flushes the buffered file and runs note_exit_handler, while _exit does neither;
    // cases that do not ask for a normal exit therefore leave no exit_handler record from here.
    if (s.child_exits_normally)
        std::exit(0);
    _exit(0);
}

void* detach_with_cancellation_pending(void* s)
{
    // Cancellation is deferred by default, so the request stays pending until the thread reaches a
    // cancellation point, possibly one inside daemon.
    pthread_cancel(pthread_self());
    detach_and_report(*static_cast<const scenario*>(s));
}

bool enter_null_device_fixture(const null_device_fixture fixture, const std::string& dir)
{
    // The real device needs no mounts, so these cases also run without root.
    if (fixture == null_device_fixture::real)
        return true;
    // The mounts below must stay in this process's own namespace. Making the tree private stops
    // them from propagating back and replacing the null device of the whole system.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    switch (fixture) {
    case null_device_fixture::regular_file:
        return mount((dir + "/regular").c_str(), "/dev/null", nullptr, MS_BIND, nullptr) == 0;
    case null_device_fixture::other_character_device:
        return mount("/dev/zero", "/dev/null", nullptr, MS_BIND, nullptr) == 0;
    // An empty file system over /dev hides everything in it, so opening /dev/null fails with
    // ENOENT.
    case null_device_fixture::missing: return mount("tmpfs", "/dev", "tmpfs", 0, nullptr) == 0;
    case null_device_fixture::real: break;
    }
    return true;
}

// Makes this process a session leader with a terminal and returns in a new process of that
// session, which is not its leader. The leader stays until every holder of the hold pipe is gone,
// so that its exit cannot hang up the routine's child before that child has left the session.
void enter_session_with_terminal()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // Only a session leader can take a controlling terminal, so setsid must come before the
    // TIOCSCTTY request.
    if (setsid() == -1 || master == -1 || grantpt(master) != 0 || unlockpt(master) != 0)
        setup_failed(errno);
    const int terminal = open(ptsname(master), O_RDWR);
    int hold[2];
    if (terminal == -1 || ioctl(terminal, TIOCSCTTY, 0) != 0 || pipe(hold) != 0)
        setup_failed(errno);
    // The terminal remains the session's controlling one without this descriptor; the master stays
    // open, since closing its last copy would hang the terminal up.
    close(terminal);
    const pid_t member = fork();
    if (member == -1)
        setup_failed(errno);
    if (member == 0) {
        // The member keeps the write end, and the routine's child inherits it, which is how the
        // leader learns that both are gone.
        close(hold[0]);
        return;
    }
    // The leader must drop its own write end, or its read below would never see the end of the
    // pipe.
    close(hold[1]);
    int status = 0;
    waitpid(member, &status, 0);
    char byte;
    while (read(hold[0], &byte, 1) > 0) { }
    // run waits for the leader, so the leader passes on the member's status; a death by signal 6
    // becomes 134.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Three separate files give each descriptor its own inode, so the comparison after the call can
// also notice descriptors that were swapped.
void point_standard_descriptors_at_files(const std::string& dir)
{
    static constexpr const char* names[3] = {"/stdin", "/stdout", "/stderr"};
    for (int fd = 0; fd < 3; ++fd) {
        const int opened = open((dir + names[fd]).c_str(), O_RDWR | O_CREAT, 0600);
        if (opened == -1 || dup2(opened, fd) == -1)
            setup_failed(errno);
        close(opened);
    }
}

void deny_further_processes()
{
    // The process limit does not bind root, so the identity is dropped as well. Groups go before
    // the user id, because after setuid the process no longer has the right to change them.
    const rlimit none{0, 0};
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0
        || setrlimit(RLIMIT_NPROC, &none) != 0) {
        setup_failed(errno);
    }
}

[[noreturn]] void run_caller(const scenario& s, const std::string& dir)
{
    // Comes before the null device fixture, which may hide /dev and with it the devices needed to
    // open a terminal.
    if (s.controlling_terminal)
        enter_session_with_terminal();
    if (!enter_null_device_fixture(s.null_device, dir))
        setup_failed(errno);
    point_standard_descriptors_at_files(dir);
    if (chdir(dir.c_str()) != 0)
        setup_failed(errno);
    FILE* const buffered = std::fopen((dir + "/buffered").c_str(), "w");
    if (buffered == nullptr || setvbuf(buffered, nullptr, _IOFBF, BUFSIZ) != 0)
        setup_failed(errno);
    // Stays in memory, and the fork copies it, so each process that ended through exit would write
    // the line once more.
    std::fputs("buffered\n", buffered);
    std::atexit(note_exit_handler);
    // Follows the file setup because mkdtemp makes the directory accessible to its owner only, and
    // the unprivileged user could no longer open files in it.
    if (s.fork_denied)
        deny_further_processes();
    // Last, so that nothing opened on the way takes descriptor 0.
    if (s.stdin_closed)
        close(STDIN_FILENO);
    // Taken after all setup, so that descriptors opened on the way, including the report pipe,
    // count as already open and not as leftovers.
    take_state_before_call();
    if (s.cancellation_pending) {
        pthread_t thread;
        pthread_create(&thread, nullptr, detach_with_cancellation_pending, const_cast<scenario*>(&s));
        // Returns only if the thread ended while this process lived on, as when the caller itself
        // acted on the request; otherwise the whole process ends first.
        pthread_join(thread, nullptr);
        setup_failed(0);
    }
    detach_and_report(s);
}

// Reads until every holder of the write end has gone, so it also waits for the detached child to
// end. Returns false on an error or when the data stops inside a record.
bool read_records(const int fd, std::vector<record>& records)
{
    record r;
    size_t have = 0;
    for (;;) {
        // No deadline of our own: an emulated system may take minutes for one record, and ctest's
        // timeout ends a run whose records never end.
        pollfd wait_for{fd, POLLIN, 0};
        if (poll(&wait_for, 1, -1) != 1)
            return false;
        // A read may deliver part of a record: after 100 of 312 bytes, the next one asks for 212
        // at offset 100.
        const ssize_t n = read(fd, reinterpret_cast<char*>(&r) + have, sizeof r - have);
        if (n <= 0)
            return n == 0 && have == 0;
        have += static_cast<size_t>(n);
        if (have == sizeof r) {
            records.push_back(r);
            have = 0;
        }
    }
}

bool private_mount_namespace_available()
{
    // Tries it in a throwaway child, since a successful unshare would move the test process itself
    // into a new namespace. A failed fork counts as unavailable.
    const pid_t probe = fork();
    if (probe == 0)
        _exit(unshare(CLONE_NEWNS) == 0 ? 0 : 1);
    int status = 0;
    return probe > 0 && waitpid(probe, &status, 0) == probe && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Daemon : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/daemon-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const int regular = open((dir + "/regular").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_NE(regular, -1);
        close(regular);
    }

    void TearDown() override
    {
        // Files that a case never created make unlink fail harmlessly; rmdir needs the directory
        // to be empty.
        for (const char* name : {"/regular", "/stdin", "/stdout", "/stderr", "/buffered"})
            unlink((dir + name).c_str());
        rmdir(dir.c_str());
    }

    outcome run(const scenario& s)
    {
        // The detached children are orphans; reap them here, where the emulator allows it, rather
        // than leave them to an init that may not.
        static const bool reaping_orphans = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
        outcome result{};
        int report[2];
        if (pipe(report) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return result;
        }
        // Empties the test program's own buffers before the fork, or a child that ends through
        // std::exit would print their contents a second time.
        std::fflush(nullptr);
        result.caller_pid = fork();
        if (result.caller_pid == 0) {
            close(report[0]);
            before.report_fd = report[1];
            run_caller(s, dir);
        }
        // Must be closed before reading, since this process's own write end would keep the pipe
        // from ever ending.
        close(report[1]);
        EXPECT_TRUE(read_records(report[0], result.records)) << "the records could not be read to their end";
        close(report[0]);
        waitpid(result.caller_pid, &result.caller_status, 0);
        if (reaping_orphans) {
            // The caller has been reaped just above, so a report with pid equal to caller, as
            // after a refused fork, is passed over.
            for (const record& r : result.of_kind(record_kind::report)) {
                if (r.pid != r.caller)
                    waitpid(r.pid, nullptr, 0);
            }
        }
        for (const record& r : result.records) {
            EXPECT_NE(r.kind, record_kind::setup_failed)
                << "setting up the caller: " << std::strerror(r.error);
        }
        return result;
    }

    // The one report, written by the detached child; the caller itself ended with status 0.
    record detached_report(const outcome& o)
    {
        // These are non-fatal checks, so the function can still return a record; with no report at
        // all it is a zeroed one.
        EXPECT_TRUE(WIFEXITED(o.caller_status) && WEXITSTATUS(o.caller_status) == 0)
            << "caller wait status " << o.caller_status;
        const std::vector<record> reports = o.of_kind(record_kind::report);
        EXPECT_EQ(reports.size(), 1u);
        if (reports.empty()) {
            return record{};
        }
        EXPECT_NE(reports[0].pid, reports[0].caller) << "the caller came back from the call";
        return reports[0];
    }

    std::string dir;
};

void expect_standard_descriptors_unchanged(const record& r)
{
    for (int fd = 0; fd < 3; ++fd)
        EXPECT_TRUE(r.standard[fd].unchanged) << "descriptor " << fd;
    EXPECT_EQ(r.leftover_fd, -1);
    EXPECT_EQ(r.lost_fd, -1);
}

#define REQUIRE_MOUNT_NAMESPACE()                                                                            \
    if (!private_mount_namespace_available())                                                                \
    WK_SKIP_UNLESS_DECLARED(ROOT, "needs a private mount namespace (root) to replace the null device")

TEST(DaemonLink, RoutineIsThisProgramsOwn)
{
    Dl_info routine{};
    Dl_info program{};
    // dladdr finds the loaded object that holds an address. Equal base addresses show that daemon
    // was linked from this program and not taken from the C library.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&daemon), &routine), 0);
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&private_mount_namespace_available), &program), 0);
    EXPECT_EQ(routine.dli_fbase, program.dli_fbase) << "daemon comes from " << routine.dli_fname;
}

TEST_F(Daemon, CallerLeavesBufferedOutputAndExitHandlersToTheChild)
{
    scenario s;
    s.child_exits_normally = true;
    const outcome o = run(s);
    const record r = detached_report(o);
    EXPECT_EQ(r.result, 0);
    const std::vector<record> handlers = o.of_kind(record_kind::exit_handler);
    ASSERT_EQ(handlers.size(), 1u) << "at-exit handlers must run once, in the child only";
    EXPECT_EQ(handlers[0].pid, r.pid);
    // The file is complete by now: run returned only after the child had ended and so closed the
    // pipe, and the flush comes before that.
    FILE* const buffered = std::fopen((dir + "/buffered").c_str(), "r");
    ASSERT_NE(buffered, nullptr);
    char contents[64] = {};
    const size_t length = std::fread(contents, 1, sizeof contents - 1, buffered);
    std::fclose(buffered);
    EXPECT_EQ(std::string(contents, length), "buffered\n") << "written once, by the child's exit";
}

TEST_F(Daemon, ChildLeadsANewSessionWithoutControllingTerminal)
{
    scenario s;
    s.controlling_terminal = true;
    const record r = detached_report(run(s));
    EXPECT_EQ(r.result, 0);
    // Guards the last check: without a terminal beforehand, ENXIO afterwards would prove nothing.
    EXPECT_EQ(r.terminal_error_before, 0) << "the caller had no terminal to lose";
    EXPECT_EQ(r.session, r.pid);
    EXPECT_EQ(r.group, r.pid);
    EXPECT_EQ(r.terminal_error, ENXIO) << std::strerror(r.terminal_error);
}

TEST_F(Daemon, NochdirChoosesTheWorkingDirectory)
{
    const struct {
        int nochdir;
        // The value -1 shows that anything other than zero keeps the directory, not just 1.
        bool stays;
    } cases[] = {{0, false}, {1, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nochdir);
        scenario s;
        s.nochdir = c.nochdir;
        const record r = detached_report(run(s));
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(std::string(r.cwd), c.stays ? dir : "/");
    }
}

TEST_F(Daemon, NocloseLeavesStandardDescriptorsAndNeverOpensNullDevice)
{
    const struct {
        int noclose;
        null_device_fixture null_device;
    } cases[] = {
        {1, null_device_fixture::real}, {2, null_device_fixture::real}, {1, null_device_fixture::missing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.null_device));
        if (c.null_device != null_device_fixture::real && !private_mount_namespace_available())
            WK_SKIP_UNLESS_DECLARED(ROOT, "needs a private mount namespace (root) to remove the null device");
        scenario s;
        s.noclose = c.noclose;
        s.null_device = c.null_device;
        const record r = detached_report(run(s));
        EXPECT_EQ(r.result, 0) << std::strerror(r.error);
        EXPECT_EQ(r.session, r.pid);
        expect_standard_descriptors_unchanged(r);
    }
}

TEST_F(Daemon, StandardDescriptorsEndOnNullDevice)
{
    // With standard input closed, the next descriptor opened is 0 itself, so the routine may get
    // its null device directly on a standard descriptor.
    for (const bool stdin_closed : {false, true}) {
        SCOPED_TRACE(stdin_closed ? "standard input closed" : "all three open");
        scenario s;
        s.stdin_closed = stdin_closed;
        const record r = detached_report(run(s));
        EXPECT_EQ(r.result, 0);
        // Confirms that the setup took effect before the call.
        EXPECT_EQ(r.standard_was_open[0], !stdin_closed);
        for (int fd = 0; fd < 3; ++fd)
            EXPECT_TRUE(r.standard[fd].null_device) << "descriptor " << fd;
        EXPECT_EQ(r.leftover_fd, -1);
        EXPECT_EQ(r.lost_fd, -1);
    }
}

TEST_F(Daemon, UnusableNullDeviceFailsLeavingDescriptorsAlone)
{
    REQUIRE_MOUNT_NAMESPACE();
    const struct {
        const char* what;
        null_device_fixture null_device;
        int status_query_errno;
        int error;
    } cases[] = {
        {"regular file", null_device_fixture::regular_file, 0, ENODEV},
        {"other character device", null_device_fixture::other_character_device, 0, ENODEV},
        {"missing", null_device_fixture::missing, 0, ENOENT},
        {"status query fails", null_device_fixture::real, EIO, EIO},
    };
    // Each failure has to come back in the detached child, which detached_report checks, with the
    // standard descriptors still on their files. The last row uses the real device and fails only
    // the status query.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scenario s;
        s.null_device = c.null_device;
        s.status_query_errno = c.status_query_errno;
        const record r = detached_report(run(s));
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.error, c.error) << std::strerror(r.error);
        EXPECT_EQ(r.session, r.pid) << "failures come after the session exists";
        expect_standard_descriptors_unchanged(r);
    }
}

TEST_F(Daemon, FailedForkReturnsInTheCallerWithItsErrno)
{
    if (getuid() != 0)
        WK_SKIP_UNLESS_DECLARED(ROOT,
                                "needs root to switch to an unprivileged user with no processes allowed");
    scenario s;
    s.fork_denied = true;
    // detached_report does not fit here, because it expects the report to come from a process
    // other than the caller.
    const outcome o = run(s);
    EXPECT_TRUE(WIFEXITED(o.caller_status) && WEXITSTATUS(o.caller_status) == 0);
    const std::vector<record> reports = o.of_kind(record_kind::report);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].pid, reports[0].caller);
    EXPECT_EQ(reports[0].result, -1);
    EXPECT_EQ(reports[0].error, EAGAIN) << std::strerror(reports[0].error);
    expect_standard_descriptors_unchanged(reports[0]);
}

TEST_F(Daemon, PendingCancellationDoesNotStopTheRefusal)
{
    REQUIRE_MOUNT_NAMESPACE();
    scenario s;
    s.cancellation_pending = true;
    // The refusal path is run with the request pending: the routine must still return -1 with
    // ENODEV instead of the thread ending inside it.
    s.null_device = null_device_fixture::regular_file;
    const outcome o = run(s);
    const record r = detached_report(o);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.error, ENODEV) << std::strerror(r.error);
    expect_standard_descriptors_unchanged(r);
    EXPECT_TRUE(o.of_kind(record_kind::cancellation_not_pending).empty())
        << "the request was gone after the call, so the case proves nothing";
}

}  // namespace
