# Helpers for the test suite, and what this tree's tests are meant to run.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# What the tests of this tree run, declared here once and handed to every test as WK_TREE_*
# variables (0 or 1): a case that needs a fact the tree declares runs, and fails where it cannot;
# a case that needs one the tree does not declare is skipped, and says so (tests/tree.sh, tests/tree.h).
#   emulated      target programs run under WK_EMULATOR (the cross toolchain's emulator)
#   on_target     the tests run on the target system itself
#   sanitize      the sanitizer build (its runtime owns the allocator and needs more stack)
#   root          the tests run as root: private mount namespaces, fixtures owned by another user,
#                 programs run as another user, device nodes
#   locales       the test locales are installed (scripts/setup.sh generates them)
#   whole_tables  the long tables run whole (not where each run of a target program is emulated)
# A tree whose tests run on the target system itself leaves out the checks that need the build
# machine's tools (readelf, the cross nm, its C compiler, msgfmt and dpkg): the emulated tree runs
# those.
option(WK_TESTS_ON_TARGET "Tests run on the target system itself, without an emulator" OFF)
option(WK_TESTS_AS_ROOT "Tests run as root (private mount namespaces, other users, device nodes)" ON)
option(WK_TESTS_LOCALES "The test locales of scripts/setup.sh are installed" ON)
# The Debian package build runs the tree's tests without the checks of the packages themselves,
# which it is making.
option(WK_PACKAGE_TESTS "Check the Debian packages of this tree (scripts/package.sh)" ON)
set(WK_HOST_TOOL_TESTS ON)
if(WK_TESTS_ON_TARGET)
  set(WK_HOST_TOOL_TESTS OFF)
endif()
set(WK_TESTS_EMULATED OFF)
if(WK_EMULATOR)
  set(WK_TESTS_EMULATED ON)
endif()
set(WK_TESTS_WHOLE_TABLES ON)
if(WK_TESTS_EMULATED OR WK_TESTS_ON_TARGET)
  set(WK_TESTS_WHOLE_TABLES OFF)
endif()
# The drivers start their programs with tests/spawn where their shell can load it: bash of the
# tree's own architecture (no emulator between them), and an uninstrumented object.
set(WK_TESTS_SPAWN OFF)
if(NOT WK_SANITIZE AND NOT WK_TESTS_EMULATED)
  set(WK_TESTS_SPAWN ON)
endif()
set(WK_TEST_ENVIRONMENT
  "WK_EMULATOR=${WK_EMULATOR}"
  "WK_TREE_EMULATED=$<BOOL:${WK_TESTS_EMULATED}>"
  "WK_TREE_ON_TARGET=$<BOOL:${WK_TESTS_ON_TARGET}>"
  "WK_TREE_SANITIZE=$<BOOL:${WK_SANITIZE}>"
  "WK_TREE_ROOT=$<BOOL:${WK_TESTS_AS_ROOT}>"
  "WK_TREE_LOCALES=$<BOOL:${WK_TESTS_LOCALES}>"
  "WK_TREE_WHOLE_TABLES=$<BOOL:${WK_TESTS_WHOLE_TABLES}>")
if(WK_TESTS_SPAWN)
  list(APPEND WK_TEST_ENVIRONMENT "WK_SPAWN=${CMAKE_BINARY_DIR}/lib/spawn")
endif()

# Our own main for the GoogleTest programs: skipped (77) only when nothing ran and nothing failed.
add_library(wk_gtest_main OBJECT ${PROJECT_SOURCE_DIR}/tests/gtest_main.cpp)
target_link_libraries(wk_gtest_main PRIVATE GTest::gtest)

# The format check runs in the host tree of the release whose clang-format is the reference
# (Debian 12, "bookworm", as /etc/os-release names it): another release's clang-format may lay the
# same code out differently.
cmake_host_system_information(RESULT _wk_codename QUERY DISTRIB_VERSION_CODENAME)
if(_wk_codename STREQUAL "bookworm")
  set(_wk_format_check_default ON)
else()
  set(_wk_format_check_default OFF)
endif()
option(WK_FORMAT_CHECK "Check the tree's format with clang-format (in the host tree)"
  ${_wk_format_check_default})

# wk_add_gtest(NAME SOURCES... [LIBS ...]): one GoogleTest program, run as one CTest test
# (under the emulator on the target).
function(wk_add_gtest name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} ${arg_UNPARSED_ARGUMENTS} $<TARGET_OBJECTS:wk_gtest_main>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${WK_TEST_ENVIRONMENT}" SKIP_RETURN_CODE 77)
endfunction()

# wk_add_script_test(NAME SCRIPT [ARGS ...] [ENV k=v ...]): a bash script run by CTest with the
# tree's declarations and WK_EMULATOR, the command that runs target programs ("" on the host and
# on the target itself). It exits with 77 when it skipped everything and nothing failed.
function(wk_add_script_test name script)
  cmake_parse_arguments(arg "" "" "ARGS;ENV" ${ARGN})
  add_test(NAME ${name} COMMAND bash ${script} ${arg_ARGS} ${arg_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${WK_TEST_ENVIRONMENT};${arg_ENV}" SKIP_RETURN_CODE 77)
endfunction()
