# Helpers for the test suite.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# wk_add_gtest(NAME SOURCES... [LIBS ...]): one GoogleTest program, run as one CTest test
# (under the emulator on the target).
function(wk_add_gtest name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# wk_add_script_test(NAME SCRIPT [ARGS ...] [ENV k=v ...]): a bash script run by CTest with
# WK_EMULATOR set to the command that runs target programs ("" on the host).
function(wk_add_script_test name script)
  cmake_parse_arguments(arg "" "" "ARGS;ENV" ${ARGN})
  add_test(NAME ${name} COMMAND bash ${script} ${arg_ARGS} ${arg_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "WK_EMULATOR=${WK_EMULATOR};WK_SANITIZE=$<BOOL:${WK_SANITIZE}>;${arg_ENV}")
endfunction()
