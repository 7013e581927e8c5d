# wk_add_clang_fuzzer(NAME HARNESS LIBRARIES lib... [LINK_OPTIONS opt...]): the libFuzzer program
# NAME in the current binary directory, built by clang with the address and undefined-behaviour
# sanitizers from HARNESS and the sources of the project's LIBRARIES. libFuzzer is guided by
# clang's coverage instrumentation, which the g++-built libraries of the sanitizer tree do not
# carry, so the sources are compiled once more; they are read from the library targets, which
# stay the one list. The program is built with ALL, through the custom target NAME_build.
function(wk_add_clang_fuzzer name)
  cmake_parse_arguments(arg "" "HARNESS" "LIBRARIES;LINK_OPTIONS" ${ARGN})
  find_program(WK_CLANGXX clang++ REQUIRED)
  set(sources ${arg_HARNESS})
  set(headers "")
  set(definitions "")
  foreach(library IN LISTS arg_LIBRARIES)
    get_target_property(directory ${library} SOURCE_DIR)
    get_target_property(library_sources ${library} SOURCES)
    foreach(source IN LISTS library_sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory})
      list(APPEND sources ${source})
    endforeach()
    # One command compiles and links, so it is rebuilt when any header of the libraries changes.
    file(GLOB library_headers ${directory}/*.h)
    list(APPEND headers ${library_headers})
    get_target_property(library_definitions ${library} COMPILE_DEFINITIONS)
    if(library_definitions)
      list(TRANSFORM library_definitions PREPEND -D)
      list(APPEND definitions ${library_definitions})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES definitions)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${program}
    COMMAND ${WK_CLANGXX} -std=c++20 -g -O1 -Wall -Wextra -Werror -fno-exceptions -fno-rtti
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all ${definitions}
            -I${PROJECT_SOURCE_DIR} ${arg_LINK_OPTIONS} -o ${program} ${sources}
    DEPENDS ${sources} ${headers}
    COMMENT "Building the fuzz target ${name} with clang"
    VERBATIM)
  add_custom_target(${name}_build ALL DEPENDS ${program})
endfunction()

# What the fuzz tests of the test command try: a fixed number of inputs from a fixed random seed,
# the same on a slow machine as on a fast one.
set(WK_FUZZ_RUNS 700000 CACHE STRING "Inputs that each fuzz test of the test command runs")
set(WK_FUZZ_SEED 1 CACHE STRING "Random seed of the fuzz tests of the test command")
