#pragma once

// The package, as the help and version texts name it.
inline constexpr char package_name[] = "Halden wrenkit";

// Status 0: the full help on standard output; otherwise the pointer to it on standard error.
// Then exit with that status. test itself never calls it.
[[noreturn]] void print_usage(int status);
