// The expression parser: evaluates while it parses, left to right, with no syntax tree and no
// short-circuit.
//
// Argument-count rules (posixtest), for 1 to 4 operands; the first match wins:
//   1: STRING                         true when non-empty
//   2: "!" X | -x X                   X is empty | unary test; else a missing argument
//   3: X binop Y | "!" X Y | "(" X ")"
//      | X "-a" Y | X "-o" Y          these two go to the general grammar;
//                                     else "binary operator expected"
//   4: "!" three | "(" two ")"        else the general grammar; "!" negates three also where
//                                     three goes to the general grammar
// General grammar, for more operands and where the count rules hand over; the alternatives of
// a term are tried in order:
//   or_expression   = and_expression { "-o" and_expression }
//   and_expression  = term_expression { "-a" term_expression }
//   term_expression = { "!" } ( "(" posixtest(k) ")"
//                             | "-l" X binop [ "-l" ] Y | X binop [ "-l" ] Y
//                             | -x X | STRING )
// "-l" X stands for the length of X beside an integer operator; the string operators compare X
// itself and the file operators reject it. A "-l" after the operator is one only when an operand
// follows it; one before X is read by the general grammar only.
// k, the operand count inside the parentheses: the operands before the first ")" among the four
// that follow the group's first operand (so 1 to 4), else all that are left. Where the count
// rules hand the group to the general grammar, it reads on until its or-chain ends.
//
// Parenthesis nesting is bounded only by memory: a group whose content the general grammar reads
// suspends the enclosing or_expression on an explicit heap stack instead of recursing, so that
// deep nesting costs no process stack at all.
//
// An error is reported where it is found and marks the evaluation failed (args.failed); from
// there every function returns at once, its value meaningless, and each caller checks the mark
// after every call that can fail before it looks at another operand.
#include "src/parser.h"

#include "src/arguments.h"
#include "src/binary_operators.h"
#include "src/internal_assertion.h"
#include "src/unary_operators.h"
#include "support/process/locale_setup.h"
#include "support/process/nofail_alloc.h"
#include "support/quote/quote_slots.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool is_token(const char* argument, const char* token) { return strcmp(argument, token) == 0; }

// "-" followed by exactly one character: the form of a unary operator.
bool is_unary_form(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0' && argument[2] == '\0';
}

bool operands_remain() { return args.arg_pos < args.arg_count; }

const char* current() { return args.arg_list[args.arg_pos]; }

// The count rules either settle a value or hand the rest to the general grammar, whose result
// a four-operand "!" negates.
enum class count_rule : uint8_t { value_false, value_true, grammar, negated_grammar };

count_rule from_value(bool value) { return value ? count_rule::value_true : count_rule::value_false; }

count_rule negated(count_rule rule)
{
    switch (rule) {
    case count_rule::value_false: return count_rule::value_true;
    case count_rule::value_true: return count_rule::value_false;
    case count_rule::grammar: return count_rule::negated_grammar;
    case count_rule::negated_grammar: return count_rule::grammar;
    }
    abort();
}

bool two_operands()
{
    if (is_token(current(), "!")) {
        const bool value = args.arg_list[args.arg_pos + 1][0] == '\0';
        args.arg_pos += 2;
        return value;
    }
    if (is_unary_form(current()))
        return unary_predicate();
    return missing_argument_error();
}

count_rule three_operands()
{
    const char* const first = args.arg_list[args.arg_pos];
    const char* const middle = args.arg_list[args.arg_pos + 1];
    const char* const last = args.arg_list[args.arg_pos + 2];
    if (is_binary_op(middle))
        return from_value(binary_operator(false));
    if (is_token(first, "!")) {
        ++args.arg_pos;
        return from_value(!two_operands());
    }
    if (is_token(first, "(") && is_token(last, ")")) {
        args.arg_pos += 3;
        return from_value(middle[0] != '\0');
    }
    if (is_token(middle, "-a") || is_token(middle, "-o"))
        return count_rule::grammar;
    syntax_error(catalogue_text("%s: binary operator expected"), middle);
    return count_rule::value_false;
}

count_rule count_rules(int nargs)
{
    evaluator_assert(0 < nargs, 664, "posixtest");
    switch (nargs) {
    case 1: {
        const bool value = current()[0] != '\0';
        ++args.arg_pos;
        return from_value(value);
    }
    case 2: return from_value(two_operands());
    case 3: return three_operands();
    case 4:
        if (is_token(current(), "!")) {
            ++args.arg_pos;
            return negated(three_operands());
        }
        if (is_token(current(), "(") && is_token(args.arg_list[args.arg_pos + 3], ")")) {
            ++args.arg_pos;
            const bool value = two_operands();
            ++args.arg_pos;
            return from_value(value);
        }
        return count_rule::grammar;
    default: return count_rule::grammar;
    }
}

// Consumes the "(" at arg_pos and counts the operands that belong inside: the first always does;
// the first ")" among the four after it ends the group; without one, everything left is inside.
int open_group()
{
    const int p = args.arg_pos;
    ++args.arg_pos;
    if (!operands_remain())
        return missing_argument_error();
    const int remaining = args.arg_count - (p + 1);
    if (remaining == 1)
        return 1;
    for (int j = 2; j <= 5 && j <= remaining; ++j)
        if (is_token(args.arg_list[p + j], ")"))
            return j - 1;
    return remaining;
}

// Consumes the ")" that must follow a group's content and passes the group's value on.
bool close_group(bool value)
{
    if (args.arg_list[args.arg_pos] == nullptr)
        return syntax_error(catalogue_text("%s expected"), ")");
    if (!is_token(current(), ")"))
        return syntax_error(catalogue_text("%s expected, found %s"), ")", current());
    ++args.arg_pos;
    return value;
}

// The "!" prefix of a term: its parity.
bool negation_prefix()
{
    bool parity = false;
    while (is_token(current(), "!")) {
        ++args.arg_pos;
        parity = !parity;
        if (!operands_remain())
            return missing_argument_error();
    }
    return parity;
}

// A term that is not a group: a binary form, a unary test or a string.
bool primary()
{
    const int remaining = args.arg_count - args.arg_pos;
    if (remaining >= 4 && is_token(current(), "-l") && is_binary_op(args.arg_list[args.arg_pos + 2]))
        return binary_operator(true);
    if (remaining >= 3 && is_binary_op(args.arg_list[args.arg_pos + 1]))
        return binary_operator(false);
    if (is_unary_form(current()))
        return unary_predicate();
    const bool value = current()[0] != '\0';
    ++args.arg_pos;
    return value;
}

// One or_expression in progress: the values so far of its or-chain and of its current
// and-chain. A level suspended while the group of one of its terms is read keeps that term's
// "!" parity; when the group closes, the term's value waits for and_expression to take it.
struct expression_level {
    bool or_value;
    bool and_value;
    bool negated;  // a four-operand "!" before the group's content
    bool term_parity;  // while suspended: the parity of the term whose group is open
    bool has_closed_group;  // the value of a group just closed is the next term
    bool closed_group_value;
};

expression_level new_level(bool negated) { return {false, true, negated, false, false, false}; }

// The enclosing levels, innermost last. Grows on the heap, so nesting is bounded only by memory.
struct level_stack {
    expression_level* levels;
    ptrdiff_t count;
    ptrdiff_t capacity;
};

// Fails with "memory exhausted" when the stack cannot grow; it keeps what it held, for the
// caller to free.
bool push(level_stack* stack, expression_level level)
{
    if (stack->count == stack->capacity) {
        void* const grown = grow_bounded(stack->levels, &stack->capacity, 1, -1, sizeof(expression_level));
        if (grown == nullptr)
            return memory_exhausted_error();
        stack->levels = static_cast<expression_level*>(grown);
    }
    stack->levels[stack->count++] = level;
    return true;
}

expression_level pop(level_stack* stack) { return stack->levels[--stack->count]; }

// The general grammar in progress: the current level and the levels it suspended.
struct grammar_state {
    expression_level level;
    level_stack suspended;
};

// What and_expression and term_expression give: the value they read, or no value yet when a
// term opened a group whose content the general grammar reads: that content begins a new level,
// and the group's value reaches the suspended term when the group closes.
struct grammar_value {
    bool group_opened;  // no value yet
    bool value;
};

constexpr grammar_value group_opened{true, false};

grammar_value value_of(bool value) { return {false, value}; }

grammar_value and_expression(grammar_state* state);
grammar_value term_expression(grammar_state* state);

}  // namespace

bool posixtest(int nargs)
{
    const count_rule rule = count_rules(nargs);
    if (args.failed)
        return false;
    switch (rule) {
    case count_rule::value_false: return false;
    case count_rule::value_true: return true;
    case count_rule::grammar: return or_expression();
    case count_rule::negated_grammar: return !or_expression();
    }
    abort();
}

// or_expression, and_expression and term_expression are steps over an explicit stack of
// levels: where term_expression would call posixtest for a group that the general grammar
// reads, it suspends the current level and begins a new one; when that level's or-chain ends,
// its value closes the group and becomes the suspended term's value.
namespace {

bool run_grammar(grammar_state* state)
{
    expression_level& level = state->level;
    if (!operands_remain())
        return missing_argument_error();
    for (;;) {
        if (interrupted())
            return false;
        const grammar_value chain = and_expression(state);
        if (args.failed)
            return false;
        if (chain.group_opened)
            continue;  // the group's content begins a new level
        level.or_value = level.or_value || chain.value;
        if (operands_remain() && is_token(current(), "-o")) {
            ++args.arg_pos;
            if (!operands_remain())
                return missing_argument_error();
            continue;
        }
        const bool value = level.or_value != level.negated;
        if (state->suspended.count == 0)
            return value;
        level = pop(&state->suspended);
        level.closed_group_value = close_group(value) != level.term_parity;
        if (args.failed)
            return false;
        level.has_closed_group = true;
    }
}

}  // namespace

bool or_expression()
{
    grammar_state state{new_level(false), {nullptr, 0, 0}};
    const bool value = run_grammar(&state);
    // The one way out, on success and after an error alike.
    free(state.suspended.levels);
    return value;
}

namespace {

// The value of a group just closed, taken as the next term.
grammar_value closed_group_term(expression_level* level)
{
    level->has_closed_group = false;
    return value_of(level->closed_group_value);
}

// Every term is evaluated, also when the chain is already false. The chain's value when it ends.
grammar_value and_expression(grammar_state* state)
{
    expression_level& level = state->level;
    for (;;) {
        const grammar_value term =
            level.has_closed_group ? closed_group_term(&level) : term_expression(state);
        if (args.failed || term.group_opened)
            return term;
        level.and_value = level.and_value && term.value;
        if (!operands_remain() || !is_token(current(), "-a"))
            break;
        ++args.arg_pos;
        if (!operands_remain())
            return value_of(missing_argument_error());
    }
    const bool chain = level.and_value;
    level.and_value = true;
    return value_of(chain);
}

// A group whose content the general grammar reads suspends the current level, and the content's
// level begins.
grammar_value term_expression(grammar_state* state)
{
    const bool parity = negation_prefix();
    if (args.failed)
        return value_of(false);
    if (!is_token(current(), "("))
        return value_of(primary() != parity);
    const int inside = open_group();
    if (args.failed)
        return value_of(false);
    const count_rule rule = count_rules(inside);
    if (args.failed)
        return value_of(false);
    if (rule == count_rule::value_false || rule == count_rule::value_true)
        return value_of(close_group(rule == count_rule::value_true) != parity);
    state->level.term_parity = parity;
    if (!push(&state->suspended, state->level))
        return value_of(false);
    state->level = new_level(rule == count_rule::negated_grammar);
    if (!operands_remain())
        return value_of(missing_argument_error());
    return group_opened;
}

}  // namespace
