// Linked into a test build of the launcher: the process starts with the library's undump flag
// already set, as an undumped image would, but with no interpreter saved in it.
#include <EXTERN.h>
#include <perl.h>

namespace {

[[gnu::constructor]] void set_undump_flag() { PL_do_undump = TRUE; }

}  // namespace
