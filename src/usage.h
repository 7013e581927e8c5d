#pragma once
#include <cstddef>

// The package, as the help and version texts name it.
inline constexpr char package_name[] = "Halden wrenkit";

// Status 0: the full help on standard output; otherwise the pointer to it on standard error.
// Then exit with that status. test itself never calls it.
[[noreturn]] void print_usage(int status);

// The full help on standard output, translated, and return; write errors are the caller's to
// check.
void write_usage();

// The version text of the program named program on standard output, translated, and return.
void write_version(const char* program);

// The help's lines, untranslated and without their newlines, in order, up to the pieces that
// only a program outside a shell needs (the pointer to the shell's own version and the
// trailer): for a shell that shows a builtin's help as lines of its own.
void for_each_help_line(void (*take)(const char* line, size_t length, void* context), void* context);
