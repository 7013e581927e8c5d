/*
 * Builds one argument by drawing a target length and then appending random items until it is
 * reached. Of ten equally likely draws, one adds a NUL, two an arbitrary byte, three a plain
 * character and four an entry of the table. The generator is taken by reference and advances, so
 * successive calls continue one sequence.
 */
#pragma once
// Random byte strings that favour the bytes the quoting rules single out.
#include <cstdint>
#include <random>
#include <string>

inline std::string random_argument(std::mt19937& random, size_t max_length)
{
    static constexpr const char* pieces[] = {
        "'",
        "\"",
        "\\",
        "$",
        "`",
        "!",
        "#",
        "~",
        "{",
        "}",
        "?",
        "?"
        "?",
        "?"
        "?(",
        "?"
        "?/",
        "*",
        "[",
        "]",
        " ",
        "\t",
        "\n",
        "\r",
        "\a",
        "\b",
        "\v",
        "\f",
        ";",
        "&",
        "|",
        "<",
        ">",
        "(",
        ")",
        "=",
        "^",
        "%",
        "@",
        ":",
        "-",
        "\x7f",
        "\x01",
        "\x1b",
        "\xc3\xa9",
        "\xe2\x80\x98",
        "\xe2\x80\x99",
        "\xe4\xb8\xad",
        "\xf0\x9f\x98\x80",  // UTF-8
        "\xc3",
        "\xe2\x80",  // cut short
        "\xa1\xae",
        "\xa1\xaf",
        "\x81\x5c",
        "\x81\x60",
        "\x81\x7c",
        "\x81\x30\x81\x30",  // GB18030
    };
    std::uniform_int_distribution<size_t> length_of(0, max_length);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> any_byte(0, 255);
    const size_t length = length_of(random);
    std::string argument;
    // The last piece may overshoot: at 9 of 10 bytes, a four-byte piece gives 13. max_length can
    // thus be exceeded by up to 3.
    while (argument.size() < length) {
        switch (kind(random)) {
        case 0: argument += '\0'; break;
        case 1:
        case 2: argument += static_cast<char>(any_byte(random)); break;
        case 3:
        case 4:
        // The literal has 15 characters, so the remainder never selects its terminator.
        case 5: argument += static_cast<char>("abcxyzAZ019_./,"[any_byte(random) % 15]); break;
        default: argument += pieces[piece(random)]; break;
        }
    }
    return argument;
}
