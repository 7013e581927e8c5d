#include "support/process/exit_status.h"
#include "support/process/nofail_alloc.h"
#include "support/process/program_name.h"
#include "tests/process/alloc_hooks.h"
#include "tests/process/child.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr ptrdiff_t P = PTRDIFF_MAX;  // 2^31 - 1 on the target, 2^63 - 1 on the host

// A real 16-byte block to grow or reallocate.
void* block() { return malloc(16); }

// Runs a call in a child whose allocations fail when fail_allocation is set, and expects the
// one fatal ending: "memory exhausted" with failure_exit_status 2. The call gets a real block,
// allocated before the allocator starts refusing.
void expect_memory_exhausted(const std::function<void(void*)>& call, bool fail_allocation)
{
    const child_result r = run_in_child([&] {
        record_program_name("wk");
        failure_exit_status = 2;
        void* const existing = block();
        hooks.fail = fail_allocation;
        call(existing);
        return 42;
    });
    EXPECT_EQ(r.ending, "exit 2");
    EXPECT_EQ(r.err, "wk: memory exhausted\n");
    EXPECT_EQ(r.out, "");
}

// Every member, with an allocator that refuses everything, ends the process: no null
// result slips through where the C library did not free the block.
TEST(NofailAlloc, RefusedAllocationEndsProcess)
{
    const struct {
        const char* what;
        std::function<void(void*)> call;
    } cases[] = {
        {"malloc", [](void*) { nofail_malloc(16); }},
        {"malloc of 0", [](void*) { nofail_malloc(0); }},
        {"zeroed_malloc", [](void*) { nofail_zeroed_malloc(16); }},
        {"calloc", [](void*) { nofail_calloc(2, 8); }},
        {"realloc", [](void* b) { nofail_realloc(b, 32); }},
        {"realloc of null to 0", [](void*) { nofail_realloc(nullptr, 0); }},
        {"realloc_nonzero to 0", [](void* b) { nofail_realloc_nonzero(b, 0); }},
        {"reallocarray", [](void* b) { nofail_reallocarray(b, 4, 8); }},
        {"reallocarray of null, count 0", [](void*) { nofail_reallocarray(nullptr, 0, 8); }},
        {"reallocarray_nonzero, count 0", [](void* b) { nofail_reallocarray_nonzero(b, 0, 8); }},
        {"array_malloc", [](void*) { nofail_array_malloc(4, 8); }},
        {"array_malloc_nonzero", [](void*) { nofail_array_malloc_nonzero(0, 8); }},
        {"memdup", [](void*) { nofail_memdup("abc", 3); }},
        {"memdup_terminated", [](void*) { nofail_memdup_terminated("abc", 3); }},
        {"strdup", [](void*) { nofail_strdup("abc"); }},
        {"grow_bytes",
         [](void*) {
             size_t n = 0;
             nofail_grow_bytes(nullptr, &n);
         }},
        {"grow",
         [](void* b) {
             size_t n = 4;
             nofail_grow(b, &n, 4);
         }},
        {"grow_bounded",
         [](void*) {
             ptrdiff_t n = 1;
             nofail_grow_bounded(nullptr, &n, 1, P, 8);
         }},
        {"grow_bounded of a block",
         [](void* b) {
             ptrdiff_t n = 2;
             nofail_grow_bounded(b, &n, 1, P, 8);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_memory_exhausted(c.call, true);
    }
}

// Requests no allocator can meet, refused by the C library itself.
TEST(NofailAlloc, ImpossibleRequestEndsProcess)
{
    const struct {
        const char* what;
        std::function<void(void*)> call;
    } cases[] = {
        {"malloc", [](void*) { nofail_malloc(SIZE_MAX); }},
        {"calloc overflow", [](void*) { nofail_calloc(SIZE_MAX / 2 + 1, 2); }},
        {"array_malloc overflow", [](void*) { nofail_array_malloc(SIZE_MAX / 4 + 1, 4); }},
        {"memdup_terminated", [](void*) { nofail_memdup_terminated("", SIZE_MAX - 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_memory_exhausted(c.call, false);
    }
}

TEST(DieMemoryExhausted, EndsWithStatusReadWhenItRuns)
{
    constexpr struct {
        int failure_status;
        const char* ending;
    } cases[] = {
        {2, "exit 2"},
        {1, "exit 1"},
        {0, "signal 6"},  // error() returns on status 0: the process must end all the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure_status);
        const child_result r = run_in_child([&] {
            record_program_name("wk");
            failure_exit_status = c.failure_status;
            hooks.fail = true;
            nofail_malloc(1);
            return 42;
        });
        EXPECT_EQ(r.ending, c.ending);
        EXPECT_EQ(r.err, "wk: memory exhausted\n");
        EXPECT_EQ(r.out, "");
    }
}

// Where the C library frees the block and returns null, that null is the answer.
TEST(NofailAlloc, NullResultWhenBlockFreed)
{
    EXPECT_EQ(nofail_realloc(block(), 0), nullptr);
    EXPECT_EQ(nofail_reallocarray(block(), 0, 8), nullptr);
    EXPECT_EQ(nofail_reallocarray(block(), 8, 0), nullptr);
    size_t count = 4;
    EXPECT_EQ(nofail_grow(block(), &count, 0), nullptr);
    EXPECT_EQ(count, 7u);
}

TEST(NofailAlloc, ZeroSizesBecomeOneByte)
{
    const struct {
        const char* what;
        std::function<void*()> call;
    } cases[] = {
        {"realloc_nonzero", [] { return nofail_realloc_nonzero(block(), 0); }},
        {"realloc_nonzero of null", [] { return nofail_realloc_nonzero(nullptr, 0); }},
        {"reallocarray_nonzero count 0", [] { return nofail_reallocarray_nonzero(block(), 0, 8); }},
        {"reallocarray_nonzero size 0", [] { return nofail_reallocarray_nonzero(block(), 8, 0); }},
        {"array_malloc_nonzero", [] { return nofail_array_malloc_nonzero(0, 8); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        void* const p = c.call();
        EXPECT_EQ(hooks.last_size, 1u);
        EXPECT_NE(p, nullptr);
        free(p);
    }
    // Unlike the others, nofail_malloc passes 0 on.
    void* const p = nofail_malloc(0);
    EXPECT_EQ(hooks.last_size, 0u);
    EXPECT_NE(p, nullptr);
    free(p);
}

TEST(NofailAlloc, Copies)
{
    char* const terminated = nofail_memdup_terminated("hello world", 5);
    EXPECT_EQ(hooks.last_size, 6u);
    EXPECT_EQ(memcmp(terminated, "hello", 6), 0);
    free(terminated);

    char* const copy = static_cast<char*>(nofail_memdup("a\0b", 3));
    EXPECT_EQ(hooks.last_size, 3u);
    EXPECT_EQ(memcmp(copy, "a\0b", 3), 0);
    free(copy);

    char* const string = nofail_strdup("abc");
    EXPECT_EQ(hooks.last_size, 4u);
    EXPECT_STREQ(string, "abc");
    free(string);

    unsigned char* const zeroed = static_cast<unsigned char*>(nofail_zeroed_malloc(32));
    EXPECT_EQ(hooks.last_size, 32u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(zeroed[i], 0);
    free(zeroed);
}

// Requests above this are answered with a real 1-byte block, so that sizes near the limits of
// the word can be checked on any machine.
constexpr size_t fake_above = size_t{1} << 24;

struct grow_case {
    bool has_block;
    size_t count;
    size_t element_size;
    bool dies;
    size_t new_count;
    size_t bytes;
};

void check_growth(const grow_case& c, const std::function<void*(void*, size_t*)>& grow)
{
    if (c.dies) {
        expect_memory_exhausted(
            [&](void* existing) {
                size_t count = c.count;
                grow(c.has_block ? existing : nullptr, &count);
            },
            false);
        return;
    }
    size_t count = c.count;
    hooks.fake_above = fake_above;
    void* const p = grow(c.has_block ? block() : nullptr, &count);
    hooks.fake_above = SIZE_MAX;
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(count, c.new_count);
    EXPECT_EQ(hooks.last_size, c.bytes);
    free(p);
}

constexpr size_t M = SIZE_MAX / 3;  // count 2M is the first whose growth wraps

TEST(NofailGrowBytes, GrowsByHalfPlusOne)
{
    constexpr grow_case cases[] = {
        {false, 0, 1, false, 64, 64}, {false, 100, 1, false, 100, 100},
        {true, 64, 1, false, 97, 97}, {true, 0, 1, false, 1, 1},
        {true, 1, 1, false, 2, 2},    {true, 2 * M - 1, 1, false, SIZE_MAX - 1, SIZE_MAX - 1},
        {true, 2 * M, 1, true, 0, 0}, {true, SIZE_MAX, 1, true, 0, 0},
    };
    for (const grow_case& c : cases) {
        SCOPED_TRACE(c.count);
        check_growth(c, [](void* b, size_t* n) { return nofail_grow_bytes(b, n); });
    }
}

TEST(NofailGrow, GrowsByHalfPlusOneElements)
{
    constexpr grow_case cases[] = {
        {false, 0, 24, false, 2, 48},
        {false, 0, 100, false, 1, 100},  // larger than 64 bytes: one element
        {false, 0, 64, false, 1, 64},
        {false, 0, 65, false, 1, 65},
        {false, 0, 1, false, 64, 64},
        {false, 5, 8, false, 5, 40},
        {true, 2, 24, false, 4, 96},
        {true, 0, 8, false, 1, 8},
        {false, SIZE_MAX / 4 + 1, 4, true, 0, 0},  // count × size overflows
        {true, SIZE_MAX / 8, 8, true, 0, 0},  // the grown count × size overflows
        {true, SIZE_MAX, 1, true, 0, 0},  // the count itself wraps
    };
    for (const grow_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.element_size);
        check_growth(c, [&](void* b, size_t* n) { return nofail_grow(b, n, c.element_size); });
    }
}

struct bounded_case {
    ptrdiff_t count;
    ptrdiff_t minimum_increment;
    ptrdiff_t maximum_count;
    ptrdiff_t element_size;
    bool dies;
    ptrdiff_t new_count;
    ptrdiff_t bytes;
};

constexpr bounded_case bounded_cases[] = {
    // How the quote slots grow from their one built-in slot.
    {1, 1, P, 8, false, 8, 64},
    {8, 1, P, 8, false, 12, 96},
    {12, 1, P, 8, false, 18, 144},
    {18, 1, P, 8, false, 27, 216},
    {0, 1, P, 8, false, 8, 64},
    {1, 1, P, 100, false, 2, 200},  // half growth adds nothing: the increment decides
    {1, 1, P, 3, false, 21, 63},  // 64 bytes rounded down to whole elements
    {8, 10, P, 8, false, 18, 144},
    {10, 1, -1, 8, false, 15, 120},  // negative maximum: none
    {10, 1, 12, 8, false, 12, 96},
    {1, 1, 2, 8, false, 8, 64},  // the raise to 64 bytes is not held to the maximum
    {10, 5, 12, 8, true, 0, 0},  // the increment would pass the maximum
    {12, 1, 12, 8, true, 0, 0},
    // Near the limits of the signed word.
    {P / 8 - 1000, 1, P, 8, false, P / 8, P - P % 8},
    {P / 8 - 1, 1, P, 8, false, P / 8, P - P % 8},
    {P / 8, 1, P, 8, true, 0, 0},
    {P / 2 + 1, 1, P, 8, true, 0, 0},  // 2^30 on the target
    {P - 1, 1, -1, 1, false, P, P},  // half growth overflows: held at the maximum
    {P - 5, 10, -1, 1, true, 0, 0},  // count + increment overflows
    {P / 2, P / 2 + 2, -1, 1, true, 0, 0},
};

TEST(NofailGrowBounded, GrowsByHalfWithinBounds)
{
    for (const bounded_case& c : bounded_cases) {
        SCOPED_TRACE(testing::Message() << c.count << " +" << c.minimum_increment << " max "
                                        << c.maximum_count << " x " << c.element_size);
        if (c.dies) {
            expect_memory_exhausted(
                [&](void*) {
                    ptrdiff_t count = c.count;
                    nofail_grow_bounded(nullptr, &count, c.minimum_increment, c.maximum_count,
                                        c.element_size);
                },
                false);
            continue;
        }
        ptrdiff_t count = c.count;
        hooks.fake_above = fake_above;
        void* const p =
            nofail_grow_bounded(nullptr, &count, c.minimum_increment, c.maximum_count, c.element_size);
        hooks.fake_above = SIZE_MAX;
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(count, c.new_count);
        EXPECT_EQ(hooks.last_size, static_cast<size_t>(c.bytes));
        free(p);
    }
}

// The quote slots' sequence on a real array: contents survive each growth.
TEST(NofailGrowBounded, KeepsContentsWhileGrowing)
{
    ptrdiff_t count = 1;
    int64_t* slots = nullptr;
    constexpr ptrdiff_t expected[] = {8, 12, 18, 27};
    for (const ptrdiff_t next : expected) {
        const ptrdiff_t old = count;
        slots = static_cast<int64_t*>(nofail_grow_bounded(slots, &count, 1, P, 8));
        ASSERT_EQ(count, next);
        for (ptrdiff_t i = 1; i < old; ++i)
            EXPECT_EQ(slots[i], i);
        for (ptrdiff_t i = old; i < count; ++i)
            slots[i] = i;
    }
    free(slots);
}

}  // namespace
