#pragma once

// An internal assertion of the evaluator: a state that no input can reach. It stays on in every
// build and reports through the C library's assertion handling, which writes
// "PROGRAM: src/test:LINE: FUNCTION: Assertion `EXPRESSION' failed." and aborts. The report names
// the evaluator's chief source and a fixed line and function, so that it reads the same whatever
// file, build directory or compiler the code comes from.

// Declared here: <cassert> declares it only while NDEBUG is unset.
extern "C" [[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                           const char* function) noexcept;

#define evaluator_assert(expression, line, function)                                                         \
    ((expression) ? static_cast<void>(0) : __assert_fail(#expression, "src/test", (line), (function)))
