// render_quoted against memcpy on the same 4 KiB arguments: plain ASCII text in "locale" style
// in the C locale and in C.UTF-8, mixed UTF-8 text in C.UTF-8, and a worst case for the shell
// styles (apostrophes and control bytes: outer-quote restart, scan and rewrite passes).
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "support/quote/render_quoted.h"

namespace {

// Times two benchmarks over one set of numbered cases, so that each quoting rate has a plain copy
// of the same bytes beside it. The range argument selects both the case and its label. The quoting
// benchmark sets the process locale before it measures the output length and sizes its buffer, and
// puts back "C" after its loop.
constexpr size_t argument_size = 4096;

// The pattern must not be empty, or the loop would never end. The final cut counts bytes, not
// characters: the 46-byte UTF-8 pattern fits 89 times (4094 bytes) and leaves "na", so no
// character is split.
std::string repeat_to_size(const std::string& pattern)
{
    std::string text;
    while (text.size() < argument_size)
        text += pattern;
    text.resize(argument_size);
    return text;
}

struct bench_case {
    const char* locale;
    quote_style style;
    std::string argument;
};

bench_case make_case(int which)
{
    switch (which) {
    case 0:
        return {"C", style_locale,
                repeat_to_size("The quick brown fox jumps over the lazy dog: file-name_01.txt, ")};
    case 1:
        return {"C.UTF-8", style_locale,
                repeat_to_size("The quick brown fox jumps over the lazy dog: file-name_01.txt, ")};
    case 2:
        // The literal is broken before the "e" because a hex escape takes every hex digit that
        // follows it.
        return {"C.UTF-8", style_locale,
                repeat_to_size("na\xc3\xafve caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 "
                               "\xe2\x80\x9cquoted\xe2\x80\x9d stra\xc3\x9f"
                               "e \xf0\x9f\x98\x80 ")};
    default: return {"C", style_shell_escape, repeat_to_size("it's\x01\a'\n'\x7f'x\t")};
    }
}

const char* const case_names[] = {"ascii/locale/C", "ascii/locale/C.UTF-8", "mixed-utf8/locale/C.UTF-8",
                                  "shell-worst/shell-escape/C"};

void render(benchmark::State& state)
{
    const bench_case c = make_case(static_cast<int>(state.range(0)));
    state.SetLabel(case_names[state.range(0)]);
    // A failed setlocale leaves the locale unchanged, so this return has nothing to restore.
    if (setlocale(LC_ALL, c.locale) == nullptr) {
        state.SkipWithError("locale not available");
        return;
    }
    const size_t needed = render_quoted(nullptr, 0, c.argument.data(), c.argument.size(), c.style, 0, nullptr,
                                        nullptr, nullptr);
    std::vector<char> buffer(needed + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(render_quoted(buffer.data(), buffer.size(), c.argument.data(),
                                               c.argument.size(), c.style, 0, nullptr, nullptr, nullptr));
        benchmark::ClobberMemory();
    }
    // Counts input bytes, not the quoted output, so the rate compares directly with the copy's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.argument.size()));
    state.counters["output_bytes"] = static_cast<double>(needed);
    setlocale(LC_ALL, "C");
}

void copy(benchmark::State& state)
{
    const bench_case c = make_case(static_cast<int>(state.range(0)));
    state.SetLabel(case_names[state.range(0)]);
    std::vector<char> buffer(c.argument.size() + 1);
    for (auto _ : state) {
        // Lets the buffer's address escape, so that the clobber below keeps the memcpy from being
        // removed.
        benchmark::DoNotOptimize(buffer.data());
        memcpy(buffer.data(), c.argument.data(), c.argument.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.argument.size()));
}

// The upper bound must stay within case_names, which is indexed unchecked.
BENCHMARK(render)->DenseRange(0, 3);
BENCHMARK(copy)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
