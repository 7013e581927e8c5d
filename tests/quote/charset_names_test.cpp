// How choose_quote_mark reads the character-set name, over names that no installed locale has:
// nl_langinfo is wrapped at link time, so each case hands the name comparison its own bytes.
#include <gtest/gtest.h>

#include <langinfo.h>
#include <string>

#include "support/quote/quote_marks.h"

extern "C" char* __real_nl_langinfo(nl_item item);

namespace {

const char* codeset_name;  // what the wrapped nl_langinfo gives for CODESET

}  // namespace

extern "C" char* __wrap_nl_langinfo(nl_item item)
{
    return item == CODESET ? const_cast<char*>(codeset_name) : __real_nl_langinfo(item);
}

namespace {

TEST(CharsetNames, LettersInEitherCaseOtherBytesExactlyAndNothingAfter)
{
    const std::string utf8 = "\xe2\x80\x98\xe2\x80\x99";
    const std::string gb18030 = "\xa1\xae\xa1\xaf";
    const struct {
        const char* name;
        std::string locale_marks;
        std::string clocale_marks;
    } cases[] = {
        {"UTF-8", utf8, utf8},
        {"utf-8", utf8, utf8},
        {"Utf-8", utf8, utf8},
        {"uTf-8", utf8, utf8},
        {"UTF8", "''", "\"\""},
        {"UTF-8.1", "''", "\"\""},
        {"utf-8 ", "''", "\"\""},
        {"UTF-16", "''", "\"\""},
        {"UTF\r8", "''", "\"\""},  // the hyphen is no letter: 0x0d is 0x2d without bit 5
        {"UTF-\x18", "''", "\"\""},  // nor is the digit: 0x18 is 0x38 without bit 5
        {"\xd5TF-8", "''", "\"\""},  // 0xd5 without bit 5 is itself, not U
        {"GB18030", gb18030, gb18030},
        {"gb18030", gb18030, gb18030},
        {"Gb18030", gb18030, gb18030},
        {"GB180300", "''", "\"\""},
        {"GB1803", "''", "\"\""},
        {"ISO-8859-1", "''", "\"\""},
        {"", "''", "\"\""},  // read as ASCII
        {nullptr, "''", "\"\""},  // read as ASCII
    };
    for (const auto& c : cases) {
        codeset_name = c.name;
        const std::string name = c.name != nullptr ? c.name : "(null)";
        EXPECT_EQ(std::string(choose_quote_mark("`", style_locale)) + choose_quote_mark("'", style_locale),
                  c.locale_marks)
            << name;
        EXPECT_EQ(std::string(choose_quote_mark("`", style_clocale)) + choose_quote_mark("'", style_clocale),
                  c.clocale_marks)
            << name;
    }
    codeset_name = "";
    EXPECT_STREQ(current_charset(), "ASCII");
    codeset_name = nullptr;
    EXPECT_STREQ(current_charset(), "ASCII");
}

}  // namespace
