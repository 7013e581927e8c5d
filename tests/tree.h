// What this tree's tests are meant to run, as declared in cmake/Testing.cmake and handed over in
// WK_TREE_* variables. A case that needs a fact the tree does not declare is skipped; where the
// tree declares it, the case was meant to run, and not being able to is a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Whether the tree declares the fact in VARIABLE. Run outside CTest, with nothing declared, every
// fact counts as declared: a case that cannot run then fails rather than pass unseen.
inline bool tree_declares(const char* variable)
{
    const char* const value = std::getenv(variable);
    return value == nullptr || std::strcmp(value, "0") != 0;
}

// WK_SKIP_UNLESS_DECLARED(FACT, WHY): the case cannot run here for want of FACT (WK_TREE_FACT: ROOT,
// LOCALES, ...);
// skipped where the tree does not declare FACT, failed where it does.
#define WK_SKIP_UNLESS_DECLARED(fact, why)                                                                   \
    do {                                                                                                     \
        if (tree_declares("WK_TREE_" #fact)) {                                                               \
            FAIL() << "this tree declares " #fact ", yet: " << why;                                          \
        }                                                                                                    \
        GTEST_SKIP() << why << " (this tree does not declare " #fact ")";                                    \
    } while (0)
