#pragma once

// The name every diagnostic begins with; points into argv[0], never owns memory.
extern const char* stored_program_name;

// Stores argv[0] as the program name, in stored_program_name and the C library's
// program_invocation_name. Run from a build tree's .libs directory, the name is reduced to its
// last component without an "lt-" prefix (which then also becomes
// program_invocation_short_name). A null name (exec with an empty argument vector) writes a
// fixed message to standard error and aborts.
void record_program_name(const char* name);
