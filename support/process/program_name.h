#pragma once

// The name every diagnostic begins with; points into argv[0], never owns memory.
extern const char* stored_program_name;

// Stores argv[0] (reduced when run from a build tree's .libs directory) as the program name.
// Aborts on a null name.
void record_program_name(const char* name);
