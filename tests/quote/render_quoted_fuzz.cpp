// libFuzzer target: render_quoted keeps its promises for any argument, style, flags, extra set,
// locale and size. Input layout: style, flags, locale, size (2 bytes), length mode, extra-set
// choice, then the argument.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/quote/render_quoted.h"

namespace {

const char* const locales[] = {"C", "C.UTF-8", "zh_CN.GB18030"};

void use_locale(unsigned index)
{
    static int current = -1;
    if (static_cast<int>(index) != current && setlocale(LC_ALL, locales[index]) != nullptr)
        current = static_cast<int>(index);
}

void check(bool condition)
{
    if (!condition)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    const auto style = static_cast<quote_style>(data[0] % 11);
    const int flags = data[1];  // every bit, the unknown ones too
    use_locale(data[2] % 3);
    const size_t buffer_size = (data[3] << 8 | data[4]) % 300;
    const bool given_length = data[5] & 1;
    uint32_t extra[8] = {};
    const bool with_extra = data[6] & 1;
    if (with_extra)
        for (size_t i = 0; i < 8; ++i)
            extra[i] = 0x01010101u << (data[6] >> 5) >> (i % 3);
    // The argument, NUL-terminated so that the unmeasured form ends in bounds.
    std::vector<char> argument(data + 7, data + size);
    argument.push_back('\0');
    const size_t length = given_length ? argument.size() - 1 : SIZE_MAX;
    const uint32_t* extra_set = with_extra ? extra : nullptr;
    const char* open = "<<";
    const char* close = data[6] & 2 ? "\xe2\x80\x99" : ">";

    const size_t measured =
        render_quoted(nullptr, 0, argument.data(), length, style, flags, extra_set, open, close);
    std::vector<char> full(measured + 1);
    check(
        render_quoted(full.data(), full.size(), argument.data(), length, style, flags, extra_set, open, close)
        == measured);
    check(full[measured] == '\0');

    // Exactly buffer_size bytes of heap, so that a write at or beyond it is caught.
    char* cut = static_cast<char*>(malloc(buffer_size == 0 ? 1 : buffer_size));
    memset(cut, 0x5a, buffer_size == 0 ? 1 : buffer_size);
    check(render_quoted(buffer_size == 0 ? nullptr : cut, buffer_size, argument.data(), length, style, flags,
                        extra_set, open, close)
          == measured);
    const size_t written = measured < buffer_size ? measured : buffer_size;
    check(memcmp(cut, full.data(), written) == 0);
    if (measured < buffer_size) {
        check(cut[measured] == '\0');
        for (size_t i = measured + 1; i < buffer_size; ++i)
            check(cut[i] == 0x5a);
    }
    free(cut);
    return 0;
}
