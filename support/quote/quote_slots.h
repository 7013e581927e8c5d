#pragma once

// The quoters test uses (the whole interface is completed with the quoting library).
// Each returns the NUL-terminated rendering in a slot owned by the quoting facility, valid
// until the next quoting into the same slot.
char* quote_arg(const char* argument);           // slot 0, "locale" style
char* quote_arg_n(int n, const char* argument);  // slot n, "locale" style
char* quote_colon(const char* argument);         // slot 0, default options plus ':'
