// The deferred locale set-up: run once, at the first call that needs it, with errno kept.
#include "support/process/locale_setup.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

int setup_runs = 0;

// Clobbers errno as a failed locale or catalogue look-up would, and reaches a guarded call
// itself.
void counting_setup()
{
    ++setup_runs;
    errno = ENOENT;
    prepare_locale();
}

TEST(LocaleSetup, RunsOnceAtTheFirstNeedAndKeepsErrno)
{
    setup_runs = 0;
    prepare_locale();  // nothing registered: nothing happens
    defer_locale_setup(counting_setup);
    EXPECT_EQ(setup_runs, 0);

    errno = ENOSPC;
    EXPECT_STREQ(catalogue_text("write error"), "write error");
    EXPECT_EQ(setup_runs, 1);
    EXPECT_EQ(errno, ENOSPC);

    prepare_locale();
    catalogue_text("memory exhausted");
    EXPECT_EQ(setup_runs, 1);
}

TEST(LocaleSetup, LaterRegistrationReplacesAPendingOne)
{
    setup_runs = 0;
    defer_locale_setup([] { setup_runs += 10; });
    defer_locale_setup(counting_setup);
    prepare_locale();
    EXPECT_EQ(setup_runs, 1);
}

}  // namespace
