#include "support/quote/quote_marks.h"

#include "support/process/locale_setup.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <libintl.h>

namespace {

constexpr char utf8_open[] = "\xe2\x80\x98";  // U+2018
constexpr char utf8_close[] = "\xe2\x80\x99";  // U+2019
constexpr char gb18030_open[] = "\xa1\xae";  // U+2018 in GB18030
constexpr char gb18030_close[] = "\xa1\xaf";  // U+2019 in GB18030

// Whether name is pattern followed by its end; letters match in either case, other bytes
// exactly.
bool charset_is(const char* name, const char* pattern)
{
    for (; *pattern != '\0'; ++name, ++pattern) {
        const unsigned char c = *name;
        const bool letter = *pattern >= 'A' && *pattern <= 'Z';
        if (letter ? (c & ~0x20u) != static_cast<unsigned char>(*pattern) : c != *pattern)
            return false;
    }
    return *name == '\0';
}

mbstate_t shared_decode_state;

}  // namespace

void lookup_quote_marks(quote_style style, const char** open_mark, const char** close_mark)
{
    prepare_locale();
    // Each key's pointer is kept: without a translation, dcgettext hands that very pointer back.
    const char* open_key;
    const char* close_key;
    const char* open_text = dcgettext(text_domain,
                                      /* TRANSLATORS: "`" is the key of the opening quotation
                                         mark that encloses quoted text, such as a file name or
                                         an operand, in messages. Translate it to the opening
                                         mark of your language (for example U+201E or U+00AB);
                                         leave it untranslated to get the mark that suits the
                                         character set (U+2018 where possible). */
                                      open_key = "`", LC_MESSAGES);
    const char* close_text = dcgettext(text_domain,
                                       /* TRANSLATORS: "'" is the key of the closing quotation
                                          mark that encloses quoted text in messages. Translate
                                          it to the closing mark that matches your translation
                                          of "`" (for example U+201C or U+00BB). */
                                       close_key = "'", LC_MESSAGES);
    *open_mark = open_text != open_key ? open_text : choose_quote_mark(open_key, style);
    *close_mark = close_text != close_key ? close_text : choose_quote_mark(close_key, style);
}

const char* choose_quote_mark(const char* key, quote_style style)
{
    const char* charset = current_charset();
    const bool opening = key[0] == '`';
    if (charset_is(charset, "UTF-8"))
        return opening ? utf8_open : utf8_close;
    if (charset_is(charset, "GB18030"))
        return opening ? gb18030_open : gb18030_close;
    return style == style_clocale ? "\"" : "'";
}

const char* current_charset()
{
    prepare_locale();
    const char* name = nl_langinfo(CODESET);
    return name != nullptr && name[0] != '\0' ? name : "ASCII";
}

size_t decode_multibyte(char32_t* out, const char* bytes, size_t available, mbstate_t* state)
{
    if (bytes == nullptr) {
        bytes = "";
        available = 1;
        out = nullptr;
    }
    if (state == nullptr)
        state = &shared_decode_state;
    prepare_locale();
    const size_t result = mbrtoc32(out, bytes, available, state);
    if (result == static_cast<size_t>(-3))
        abort();
    if (result == static_cast<size_t>(-1) || result == static_cast<size_t>(-2)) {
        if (available == 0 || locale_is_nontrivial(LC_CTYPE))
            return result;
        // The C locale: every byte is a character of its own.
        if (out != nullptr)
            *out = static_cast<unsigned char>(bytes[0]);
        return 1;
    }
    if (!mbsinit(state))
        memset(state, 0, sizeof *state);
    return result;
}

bool locale_is_nontrivial(int category)
{
    char name[257];
    if (copy_locale_name(category, name, sizeof name) != 0)
        return false;
    return strcmp(name, "C") != 0 && strcmp(name, "POSIX") != 0;
}

int copy_locale_name(int category, char* buffer, size_t size)
{
    const char* name = current_locale_name(category);
    if (name == nullptr) {
        if (size != 0)
            buffer[0] = '\0';
        return EINVAL;
    }
    const size_t length = strlen(name);
    if (length < size) {
        memcpy(buffer, name, length + 1);
        return 0;
    }
    if (size != 0) {
        memcpy(buffer, name, size - 1);
        buffer[size - 1] = '\0';
    }
    return ERANGE;
}

const char* current_locale_name(int category)
{
    prepare_locale();
    return setlocale(category, nullptr);
}
