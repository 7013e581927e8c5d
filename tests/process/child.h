#pragma once
// Runs a piece of code in a forked child with its standard output and standard error captured,
// so that exits, aborts and the exact diagnostic bytes can be checked.
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct child_result {
    std::string ending;  // "exit N" or "signal N"
    std::string out;
    std::string err;
};

inline std::string read_all(FILE* file)
{
    std::string text;
    rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    fclose(file);
    return text;
}

// The emulator reports a guest's fatal signal on the shared standard error; that line is the
// emulator's, not ours. (On this target the programs run only under emulation.)
inline void drop_emulator_signal_line(std::string& err)
{
#if defined(__arm__)
    const std::string::size_type at = err.rfind("qemu: uncaught target signal ");
    if (at != std::string::npos && err.back() == '\n' && err.find('\n', at) == err.size() - 1)
        err.erase(at);
#else
    (void)err;
#endif
}

// AddressSanitizer's allocator, told to return null like the C library's, still announces each
// request too large for it on standard error.
inline void drop_sanitizer_allocation_warnings(std::string& err)
{
#if defined(__SANITIZE_ADDRESS__)
    const std::string marker = "==WARNING: AddressSanitizer failed to allocate 0x";
    for (std::string::size_type at; (at = err.find(marker)) != std::string::npos;) {
        const std::string::size_type start = err.rfind("==", at == 0 ? 0 : at - 1);
        const std::string::size_type end = err.find('\n', at);
        if (start == std::string::npos || end == std::string::npos)
            break;
        err.erase(start, end + 1 - start);
    }
#else
    (void)err;
#endif
}

// body returns the exit status to use when it returns at all.
template <class Body>
child_result run_in_child(Body body)
{
    fflush(nullptr);
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        const int status = body();
        fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    child_result result;
    result.ending = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
        : WIFSIGNALED(status)         ? "signal " + std::to_string(WTERMSIG(status))
                                      : "status " + std::to_string(status);
    result.out = read_all(out);
    result.err = read_all(err);
    if (WIFSIGNALED(status))
        drop_emulator_signal_line(result.err);
    drop_sanitizer_allocation_warnings(result.err);
    return result;
}
