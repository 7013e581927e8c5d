// Writes renderings for real parsers to read back: shell words for bash (one script per
// locale, with the bytes each word must give) and C string literals for the C compiler
// (self-checking programs). The companion script runs them on the build machine.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cuchar>
#include <random>
#include <string>
#include <vector>

#include "support/quote/render_quoted.h"
#include "tests/quote/random_arguments.h"

namespace {

// Measures first, then writes: the null buffer of size 0 makes the first call report only the
// length. Both calls must get the same argument, style and flags, or the buffer would not fit the
// second result.
std::string render(const std::string& argument, quote_style style, int flags)
{
    const size_t needed =
        render_quoted(nullptr, 0, argument.data(), argument.size(), style, flags, nullptr, nullptr, nullptr);
    // One byte more than the reported length, for the terminating NUL that the resize below cuts
    // off again.
    std::string text(needed + 1, '\0');
    render_quoted(text.data(), text.size(), argument.data(), argument.size(), style, flags, nullptr, nullptr,
                  nullptr);
    text.resize(needed);
    return text;
}

std::string without_nul(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != '\0')
            out += c;
    return out;
}

// Escapes every byte, so the expected text does not depend on the quoting under test or on the
// compiler's source charset. Three digits are the most an octal escape takes, so a digit that
// follows cannot be absorbed: byte 1 followed by '1' gives \001\061.
std::string octal_literal(const std::string& s)
{
    std::string out = "\"";
    char digits[8];
    // With a signed char, byte 0x80 would be sign-extended and print as far more than three octal
    // digits.
    for (unsigned char c : s) {
        snprintf(digits, sizeof digits, "\\%03o", c);
        out += digits;
    }
    return out + "\"";
}

std::string hex(const std::string& s)
{
    std::string out;
    char digits[4];
    for (unsigned char c : s) {
        snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

FILE* open_or_die(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "w");
    if (file == nullptr) {
        perror(path.c_str());
        exit(2);
    }
    return file;
}

std::vector<std::string> arguments(std::mt19937& random)
{
    // Arguments with NUL bytes carry an explicit length, since a plain literal would end at the
    // first one. "\0001" is two bytes, NUL and '1'. The question marks are split over adjacent
    // literals so that this source holds no trigraph itself. In GB18030, 0x81 0x5c and 0x81 0x60
    // are single characters whose second byte looks like a backslash or a backtick.
    std::vector<std::string> list = {
        "",
        "it's",
        "it's $x",
        "#x",
        "x#",
        "~",
        "~x",
        "{",
        "}",
        "{}",
        "a b",
        "a\nb",
        "\x80x",
        std::string("it\0's", 5),
        std::string("\0#x", 3),
        std::string("\0~", 2),
        std::string("\0{", 2),
        std::string("{\0", 2),
        std::string("\0\x01", 2),
        std::string("a\0\n", 3),
        std::string("\0\0", 2),
        std::string("\0001", 2),
        "?"
        "?(",
        "?"
        "?"
        "?"
        "?/",
        "?"
        "?'",
        "\xe2\x80\x99",
        "\x81\x5c",
        "\x81\x60'",
    };
    for (int n = 0; n < 400; ++n)
        list.push_back(random_argument(random, 16));
    return list;
}

// Whether every byte of s belongs to a whole character of the current locale.
bool whole_characters(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        // Each character starts from a fresh state, so nothing carries over from the one before.
        mbstate_t state{};
        const size_t n = mbrtoc32(nullptr, s.data() + i, s.size() - i, &state);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
            return false;
        // mbrtoc32 returns 0 for a NUL byte, which still takes up one byte; without the 1 the loop
        // would never end.
        i += n == 0 ? 1 : n;
    }
    return true;
}

// bash in a GB18030 locale swallows a closing apostrophe that follows a partial character, so
// there only text of whole characters (with and without its NUL bytes) can be read back.
bool bash_reads_back(const std::string& argument, const char* locale)
{
    if (std::string(locale) != "zh_CN.GB18030")
        return true;
    // Checks each piece between NUL bytes by itself. "\x81\0\x60" is refused because its first
    // piece is a partial character, although dropping the NUL would join the two bytes into a
    // whole one.
    size_t start = 0;
    for (size_t nul; (nul = argument.find('\0', start)) != std::string::npos; start = nul + 1)
        if (!whole_characters(argument.substr(start, nul - start)))
            return false;
    return whole_characters(argument.substr(start)) && whole_characters(without_nul(argument));
}

// The caller must have set the locale already: the name passed here only picks the file names and
// the filter. The three files stay in step, one record per case in the same order.
void write_shell_cases(const std::string& dir, const char* locale, const std::vector<std::string>& list,
                       std::mt19937& random)
{
    FILE* script = open_or_die(dir + "/shell-" + locale + ".sh");
    FILE* expected = open_or_die(dir + "/shell-" + locale + ".expected");
    FILE* cases = open_or_die(dir + "/shell-" + locale + ".cases");
    // Turns off brace expansion, which would make several words of an unquoted {a,b}.
    fputs("set +B\n", script);
    for (const std::string& argument : list) {
        if (!bash_reads_back(argument, locale))
            continue;
        for (quote_style style :
             {style_shell, style_shell_always, style_shell_escape, style_shell_escape_always})
            for (int omit : {0, int{quote_omit_outer}}) {
                // A NUL byte cannot be in a shell word: only renderings that drop it qualify.
                const bool has_nul = argument.find('\0') != std::string::npos;
                // A number is drawn only for arguments without NUL, and the generator runs on from
                // one locale to the next, so a skipped locale changes the flags chosen in later
                // ones.
                const int flags = omit | (has_nul || random() % 2 ? quote_drop_nul : 0);
                const std::string word = render(argument, style, flags);
                fprintf(script, "printf '%%s\\0' %s\n", word.c_str());
                const std::string back = without_nul(argument);
                // The extra byte is the string's own terminator, matching the \0 that the script's
                // printf puts after each word. An empty argument gives a single zero byte.
                fwrite(back.data(), 1, back.size() + 1, expected);
                fprintf(cases, "%s flags %d argument %s rendering %s\n", quote_style_names[style], flags,
                        hex(argument).c_str(), hex(word).c_str());
            }
    }
    fclose(script);
    fclose(expected);
    fclose(cases);
}

void write_c_cases(const std::string& dir, const char* locale, const std::vector<std::string>& list,
                   int flags, const char* tag)
{
    FILE* program = open_or_die(dir + "/c-" + locale + "-" + tag + ".c");
    fputs("#include <stdio.h>\n#include <string.h>\n"
          "struct rendering { const char* text; size_t size; const char* expected; size_t n; };\n"
          "#define CASE(text, expected, n) { text, sizeof text - 1, expected, n }\n"
          "static const struct rendering cases[] = {\n",
          program);
    for (const std::string& argument : list) {
        const std::string literal = render(argument, style_c, flags);
        fprintf(program, "CASE(%s, %s, %zu),\n", literal.c_str(), octal_literal(argument).c_str(),
                argument.size());
    }
    // Sizes are compared first, so memcmp runs only when both texts have n bytes. A mismatch does
    // not stop the loop, so one run reports all of them.
    fputs("};\n"
          "int main(void)\n{\n"
          "    int failed = 0;\n"
          "    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)\n"
          "        if (cases[i].size != cases[i].n || memcmp(cases[i].text, cases[i].expected, "
          "cases[i].n) != 0) {\n"
          "            printf(\"case %zu (line %zu) reads back differently\\n\", i, i + 6);\n"
          "            failed = 1;\n"
          "        }\n"
          "    return failed;\n}\n",
          program);
    fclose(program);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The fixed seed makes runs repeatable.
    std::mt19937 random(1213);
    const std::vector<std::string> list = arguments(random);
    for (const char* locale : {"C", "C.UTF-8", "zh_CN.GB18030"}) {
        if (setlocale(LC_ALL, locale) == nullptr) {
            printf("SKIPPED: locale %s is not available\n", locale);
            continue;
        }
        write_shell_cases(dir, locale, list, random);
        // The compiler reads its sources as UTF-8, so GB18030 text cannot be checked this way.
        if (std::string(locale) != "zh_CN.GB18030") {
            write_c_cases(dir, locale, list, 0, "plain");
            // The tag keeps this program from overwriting the plain one.
            write_c_cases(dir, locale, list, quote_split_trigraphs, "split");
        }
    }
    // Success means only that the files were written; a wrong rendering shows when they are run.
    return 0;
}
