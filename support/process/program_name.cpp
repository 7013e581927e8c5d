#include "support/process/program_name.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* stored_program_name = nullptr;

void record_program_name(const char* name)
{
    if (name == nullptr) {
        // Untranslated and without a program name: there is none to give, and nothing else
        // has been set up yet.
        fwrite("A NULL argv[0] was passed through an exec system call.\n", 1, 55, stderr);
        abort();
    }
    // A program run from a build tree's .libs directory (often renamed with an "lt-" prefix)
    // reports under its installed name. Six bytes must precede the slash so that the whole
    // "/.libs/" can be compared without reading before the string.
    if (const char* slash = strrchr(name, '/')) {
        const char* base = slash + 1;
        if (base - name > 6 && strncmp(base - 7, "/.libs/", 7) == 0) {
            name = base;
            if (strncmp(base, "lt-", 3) == 0) {
                name = base + 3;
                program_invocation_short_name = const_cast<char*>(name);
            }
        }
    }
    stored_program_name = name;
    program_invocation_name = const_cast<char*>(name);
}
