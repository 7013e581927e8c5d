// Catalogue translations of the two quotation-mark keys win over the character set's marks.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <libintl.h>

#include "support/quote/quote_slots.h"
#include "support/quote/render_quoted.h"
#include "tests/tree.h"

namespace {

class Catalogue : public testing::Test {
protected:
    void SetUp() override
    {
        // A language list in the environment (as a build in another locale may have) would
        // choose catalogues before the locale does.
        unsetenv("LANGUAGE");
        if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
            WK_SKIP_UNLESS_DECLARED(LOCALES, "locale de_DE.UTF-8 is not available");
        // The marks are looked up in our domain whatever the default domain is.
        bindtextdomain("wrenkit", QUOTE_TEST_LOCALEDIR);
        textdomain("messages");
    }
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

TEST_F(Catalogue, TranslationsAreTheMarksOfBothLocaleStyles)
{
    char buffer[32];
    for (quote_style style : {style_locale, style_clocale}) {
        EXPECT_EQ(render_quoted(buffer, sizeof buffer, "foo", SIZE_MAX, style, 0, nullptr, nullptr, nullptr),
                  7u);
        EXPECT_STREQ(buffer,
                     "\xc2\xab"
                     "foo"
                     "\xc2\xbb")
            << quote_style_names[style];
    }
    EXPECT_STREQ(quote_arg("a\xc2\xbb"),
                 "\xc2\xab"
                 "a\\\xc2\xbb\xc2\xbb")
        << "the translated closing mark is escaped inside";
}

TEST_F(Catalogue, TheLookUpHappensAtEveryCall)
{
    EXPECT_STREQ(quote_arg("x"),
                 "\xc2\xab"
                 "x\xc2\xbb");
    bindtextdomain("wrenkit", "/nonexistent");  // no catalogue: back to the character set's marks
    EXPECT_STREQ(quote_arg("x"), "\xe2\x80\x98x\xe2\x80\x99");
}

TEST_F(Catalogue, TheCLocaleHasNoTranslations)
{
    setlocale(LC_ALL, "C");
    EXPECT_STREQ(quote_arg("x"), "'x'");
}

}  // namespace
