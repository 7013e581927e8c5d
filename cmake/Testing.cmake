# Helpers for the test suite.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# A tree whose tests run on the target system itself leaves out the checks that need the build
# machine's tools (readelf, the cross nm, its C compiler, msgfmt, cpack and dpkg): the emulated
# tree runs those.
option(WK_TESTS_ON_TARGET "Tests run on the target system itself, without an emulator" OFF)
set(WK_HOST_TOOL_TESTS ON)
if(WK_TESTS_ON_TARGET)
  set(WK_HOST_TOOL_TESTS OFF)
endif()

# The format check runs in one tree: the host tree of the release whose clang-format is the
# reference (Debian 12's). Another release's clang-format may lay the same code out differently,
# so its environment (scripts/debian13.sh) sets WK_FORMAT_CHECK=OFF, the default for new trees.
if(DEFINED ENV{WK_FORMAT_CHECK})
  set(_wk_format_check_default "$ENV{WK_FORMAT_CHECK}")
else()
  set(_wk_format_check_default ON)
endif()
option(WK_FORMAT_CHECK "Check the tree's format with clang-format (in the host tree)"
  ${_wk_format_check_default})

# wk_add_gtest(NAME SOURCES... [LIBS ...]): one GoogleTest program, run as one CTest test
# (under the emulator on the target).
function(wk_add_gtest name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# wk_add_script_test(NAME SCRIPT [ARGS ...] [ENV k=v ...]): a bash script run by CTest with
# WK_EMULATOR set to the command that runs target programs ("" on the host and on the target
# itself) and WK_ON_TARGET set to 1 in a tree whose tests run on the target.
function(wk_add_script_test name script)
  cmake_parse_arguments(arg "" "" "ARGS;ENV" ${ARGN})
  add_test(NAME ${name} COMMAND bash ${script} ${arg_ARGS} ${arg_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "WK_EMULATOR=${WK_EMULATOR};WK_ON_TARGET=$<BOOL:${WK_TESTS_ON_TARGET}>;WK_SANITIZE=$<BOOL:${WK_SANITIZE}>;${arg_ENV}")
endfunction()
