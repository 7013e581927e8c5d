// Whatever the style, flags, extra set, locale and size: nothing is written at or beyond the
// size, the result is the measured length, the bytes written are a prefix of the whole
// rendering, and the NUL follows only when there is room.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/quote/render_quoted.h"
#include "tests/quote/random_arguments.h"
#include "tests/tree.h"

namespace {

constexpr char guard = '\xa5';

struct rendering_request {
    std::string argument;
    bool given_length;
    quote_style style;
    int flags;
    bool with_extra;
    uint32_t extra[8];
};

size_t render_into(std::vector<char>& buffer, size_t size, const rendering_request& r)
{
    buffer.assign(size + 16, guard);
    return render_quoted(buffer.data(), size, r.argument.c_str(),
                         r.given_length ? r.argument.size() : SIZE_MAX, r.style, r.flags,
                         r.with_extra ? r.extra : nullptr, "<<", "\xe2\x80\x99");
}

void check_invariants(const rendering_request& r, std::mt19937& random)
{
    const size_t measured =
        render_quoted(nullptr, 0, r.argument.c_str(), r.given_length ? r.argument.size() : SIZE_MAX, r.style,
                      r.flags, r.with_extra ? r.extra : nullptr, "<<", "\xe2\x80\x99");
    std::vector<char> full;
    ASSERT_EQ(render_into(full, measured + 1, r), measured);
    ASSERT_EQ(full[measured], '\0');
    std::uniform_int_distribution<size_t> size_of(0, measured + 2);
    std::vector<char> buffer;
    for (int k = 0; k < 4; ++k) {
        const size_t size = k == 0 ? measured : size_of(random);
        ASSERT_EQ(render_into(buffer, size, r), measured) << "size " << size;
        const size_t written = std::min(measured, size);
        ASSERT_EQ(memcmp(buffer.data(), full.data(), written), 0) << "size " << size;
        if (measured < size) {
            ASSERT_EQ(buffer[measured], '\0');
            ASSERT_EQ(buffer[measured + 1], guard);
        } else {
            ASSERT_EQ(buffer[size], guard) << "written at the size " << size;
        }
    }
}

// Runs check in each test locale that is installed, stopping at a fatal failure; returns the
// names of those that are not installed.
template <typename Check>
std::string in_test_locales(Check check)
{
    std::string missing;
    for (const char* locale : {"C", "C.UTF-8", "zh_CN.GB18030"}) {
        if (setlocale(LC_ALL, locale) == nullptr) {
            missing += std::string(" ") + locale;
            continue;
        }
        check(locale);
        if (testing::Test::HasFatalFailure())
            break;
    }
    setlocale(LC_ALL, "C");
    return missing;
}

TEST(RenderQuotedInvariants, HoldForRandomArgumentsStylesFlagsAndSizes)
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> style_of(0, 10);
    std::uniform_int_distribution<int> flags_of(0, 7);
    std::uniform_int_distribution<uint32_t> word;
    const std::string missing = in_test_locales([&](const char* locale) {
        for (int n = 0; n < 3000; ++n) {
            rendering_request r{};
            r.argument = random_argument(random, 24);
            r.given_length = n % 3 != 0;
            r.style = static_cast<quote_style>(style_of(random));
            r.flags = flags_of(random);
            r.with_extra = n % 4 == 0;
            for (auto& w : r.extra)
                w = word(random) & word(random) & word(random);
            SCOPED_TRACE(testing::Message()
                         << locale << " case " << n << " style " << r.style << " flags " << r.flags);
            check_invariants(r, random);
            if (HasFatalFailure())
                return;
        }
    });
    if (!missing.empty())
        WK_SKIP_UNLESS_DECLARED(LOCALES, "locales not available, not checked:" << missing);
}

// Runs of bytes are copied in one go unless an extra set is in force; an extra set whose one
// member does not occur in the argument changes nothing, so both ways must agree.
TEST(RenderQuotedInvariants, RunsRenderAsByteByByteDoes)
{
    std::mt19937 random(1312);
    std::uniform_int_distribution<int> style_of(0, 10);
    std::uniform_int_distribution<int> flags_of(0, 7);
    const std::string missing = in_test_locales([&](const char* locale) {
        for (int n = 0; n < 3000; ++n) {
            const std::string argument = random_argument(random, 40);
            int absent = 1;
            while (argument.find(static_cast<char>(absent)) != std::string::npos)
                ++absent;
            uint32_t extra[8] = {};
            extra[absent / 32] = 1u << (absent % 32);
            const auto style = static_cast<quote_style>(style_of(random));
            const int flags = flags_of(random);
            const size_t length = n % 2 ? argument.size() : SIZE_MAX;
            char with_runs[512];
            char byte_by_byte[512];
            const size_t a = render_quoted(with_runs, sizeof with_runs, argument.c_str(), length, style,
                                           flags, nullptr, "<<", ">");
            const size_t b = render_quoted(byte_by_byte, sizeof byte_by_byte, argument.c_str(), length, style,
                                           flags, extra, "<<", ">");
            ASSERT_EQ(std::string(with_runs, a), std::string(byte_by_byte, b))
                << locale << " case " << n << " style " << style << " flags " << flags;
        }
    });
    if (!missing.empty())
        WK_SKIP_UNLESS_DECLARED(LOCALES, "locales not available, not checked:" << missing);
}

}  // namespace
