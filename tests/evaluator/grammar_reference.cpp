// grammar_reference CASES_FILE RANDOM_COUNT EXHAUSTIVE_LENGTH: writes command lines for test with
// the outcome that a plain recursive evaluator gives for each, for grammar_differential.sh to
// compare with the real program. The recursive evaluator follows the argument-count rules and the
// general grammar step by step; the operators are modelled only for the fixed vocabulary below,
// run in an empty directory where "/" is the one existing file and no descriptor is a terminal.
//
// Each case in CASES_FILE is a run of NUL-terminated fields: the operand count, the operands, the
// exit status, and the diagnostic after "PROGRAM: " (empty when nothing may be written). The
// cases: every list of up to EXHAUSTIVE_LENGTH operands over a small vocabulary, then
// RANDOM_COUNT lists from a fixed seed: short random lists, expressions built from the grammar
// and then damaged, and deep nests of parentheses.
#include <csetjmp>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// --- The recursive evaluator ---------------------------------------------------------------

const char* const* arg_list;
int arg_count;
int arg_pos;

std::jmp_buf failed;
char failure_message[4096];

// Quoting in the C locale is '...' for the vocabulary, which holds no apostrophe, backslash or
// unprintable byte. Frames unwound by longjmp hold nothing that needs destroying.
[[noreturn]] void syntax_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void syntax_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(failure_message, sizeof failure_message, format, args);
    va_end(args);
    std::longjmp(failed, 1);
}

[[noreturn]] void missing_argument_error()
{
    syntax_error("missing argument after '%s'", arg_list[arg_count - 1]);
}

bool is(const char* argument, const char* token) { return strcmp(argument, token) == 0; }

bool is_binary_op(const char* argument)
{
    for (const char* token : {"=", "==", "!=", "-nt", "-ot", "-ef", "-eq", "-ne", "-lt", "-le", "-gt", "-ge"})
        if (is(argument, token))
            return true;
    return false;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Validates an integer operand; the vocabulary's integers are small, so a long long holds them.
long long integer_operand(const char* operand)
{
    const char* p = operand;
    while (is_space(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!is_digit(*p))
        syntax_error("invalid integer '%s'", operand);
    long long value = 0;
    while (is_digit(*p))
        value = value * 10 + (*p++ - '0');
    while (is_space(*p))
        ++p;
    if (*p != '\0')
        syntax_error("invalid integer '%s'", operand);
    return negative ? -value : value;
}

// The files as the runner's empty working directory shows them: only "/" exists.
bool exists(const char* name) { return is(name, "/"); }

bool binary_operator(bool length_on_left)
{
    if (length_on_left)
        ++arg_pos;
    const int op = arg_pos + 1;
    bool length_on_right = false;
    if (op < arg_count - 2 && is(arg_list[op + 1], "-l")) {
        length_on_right = true;
        arg_pos = op;
    }
    const char* const op_text = arg_list[op];
    const char* const left = arg_list[op - 1];
    const char* const right = arg_list[op + 1 + length_on_right];
    if (is(op_text, "=") || is(op_text, "==") || is(op_text, "!=")) {
        // With a right "-l" our program compares the strings themselves: the left operand with
        // the string after the "-l".
        const bool equal = strcmp(left, right) == 0;
        arg_pos += 3;
        return equal == !is(op_text, "!=");
    }
    if (is(op_text, "-nt") || is(op_text, "-ot") || is(op_text, "-ef")) {
        arg_pos += 3;
        if (length_on_left || length_on_right)
            syntax_error("%s does not accept -l", op_text);
        // "/" against "/" has equal times and is the same file.
        if (is(op_text, "-ef"))
            return exists(left) && exists(right);
        if (is(op_text, "-nt"))
            return exists(left) && !exists(right);
        return exists(right) && !exists(left);
    }
    const long long a = length_on_left ? static_cast<long long>(strlen(left)) : integer_operand(left);
    const long long b = length_on_right ? static_cast<long long>(strlen(right)) : integer_operand(right);
    arg_pos += 3;
    if (is(op_text, "-eq"))
        return a == b;
    if (is(op_text, "-ne"))
        return a != b;
    if (is(op_text, "-lt"))
        return a < b;
    if (is(op_text, "-le"))
        return a <= b;
    if (is(op_text, "-gt"))
        return a > b;
    if (is(op_text, "-ge"))
        return a >= b;
    abort();
}

bool unary_predicate()
{
    const int p = arg_pos;
    const char letter = arg_list[p][1];
    if (!strchr("bcdefgGhkLnNOprsStuwxz", letter))
        syntax_error("'%s': unary operator expected", arg_list[p]);
    arg_pos = p + 1;
    if (p + 1 >= arg_count)
        missing_argument_error();
    arg_pos = p + 2;
    const char* const operand = arg_list[p + 1];
    switch (letter) {
    case 'n': return operand[0] != '\0';
    case 'z': return operand[0] == '\0';
    case 'd':
    case 'e': return exists(operand);
    case 'f': return false;
    case 't': integer_operand(operand); return false;
    default: abort();  // a letter the vocabulary does not use
    }
}

bool is_unary_form(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0' && argument[2] == '\0';
}

bool or_expression();
bool posixtest(int nargs);

bool two_operands()
{
    if (is(arg_list[arg_pos], "!")) {
        const bool value = arg_list[arg_pos + 1][0] == '\0';
        arg_pos += 2;
        return value;
    }
    if (is_unary_form(arg_list[arg_pos]))
        return unary_predicate();
    missing_argument_error();
}

bool three_operands()
{
    const char* const first = arg_list[arg_pos];
    const char* const middle = arg_list[arg_pos + 1];
    const char* const last = arg_list[arg_pos + 2];
    if (is_binary_op(middle))
        return binary_operator(false);
    if (is(first, "!")) {
        ++arg_pos;
        return !two_operands();
    }
    if (is(first, "(") && is(last, ")")) {
        arg_pos += 3;
        return middle[0] != '\0';
    }
    if (is(middle, "-a") || is(middle, "-o"))
        return or_expression();
    syntax_error("'%s': binary operator expected", middle);
}

bool posixtest(int nargs)
{
    if (nargs < 1)
        abort();
    switch (nargs) {
    case 1: return arg_list[arg_pos++][0] != '\0';
    case 2: return two_operands();
    case 3: return three_operands();
    case 4:
        if (is(arg_list[arg_pos], "!")) {
            ++arg_pos;
            return !three_operands();
        }
        if (is(arg_list[arg_pos], "(") && is(arg_list[arg_pos + 3], ")")) {
            ++arg_pos;
            const bool value = two_operands();
            ++arg_pos;
            return value;
        }
        return or_expression();
    default: return or_expression();
    }
}

bool parenthesised()
{
    const int p = arg_pos;
    ++arg_pos;
    if (arg_pos >= arg_count)
        missing_argument_error();
    const int r = arg_count - (p + 1);
    int k = r;
    if (r == 1)
        k = 1;
    else
        for (int j = 2; j <= 5 && j <= r; ++j)
            if (is(arg_list[p + j], ")")) {
                k = j - 1;
                break;
            }
    const bool value = posixtest(k);
    if (arg_list[arg_pos] == nullptr)
        syntax_error("')' expected");
    if (!is(arg_list[arg_pos], ")"))
        syntax_error("')' expected, found '%s'", arg_list[arg_pos]);
    ++arg_pos;
    return value;
}

bool term_expression()
{
    bool parity = false;
    while (is(arg_list[arg_pos], "!")) {
        ++arg_pos;
        parity = !parity;
        if (arg_pos == arg_count)
            missing_argument_error();
    }
    const int p = arg_pos;
    const char* const a = arg_list[p];
    const int m = arg_count - p;
    bool value;
    if (is(a, "("))
        value = parenthesised();
    else if (m >= 4 && is(a, "-l") && is_binary_op(arg_list[p + 2]))
        value = binary_operator(true);
    else if (m >= 3 && is_binary_op(arg_list[p + 1]))
        value = binary_operator(false);
    else if (is_unary_form(a))
        value = unary_predicate();
    else {
        ++arg_pos;
        value = a[0] != '\0';
    }
    return value != parity;
}

bool and_expression()
{
    bool value = true;
    for (;;) {
        value = term_expression() && value;
        if (arg_pos >= arg_count)
            return value;
        if (!is(arg_list[arg_pos], "-a"))
            return value;
        ++arg_pos;
        if (arg_pos >= arg_count)
            missing_argument_error();
    }
}

bool or_expression()
{
    bool result = false;
    for (;;) {
        if (arg_pos >= arg_count)
            missing_argument_error();
        result = and_expression() || result;
        if (arg_pos < arg_count && is(arg_list[arg_pos], "-o"))
            ++arg_pos;
        else
            return result;
    }
}

struct outcome {
    int status;
    std::string message;
};

// main of test, from the argument check on.
outcome evaluate(const std::vector<std::string>& operands)
{
    std::vector<const char*> argv{"test"};
    for (const std::string& operand : operands)
        argv.push_back(operand.c_str());
    argv.push_back(nullptr);
    arg_list = argv.data();
    arg_count = static_cast<int>(argv.size()) - 1;
    arg_pos = 1;
    if (arg_count <= 1)
        return {1, ""};
    if (setjmp(failed) != 0)
        return {2, failure_message};
    const bool value = posixtest(arg_count - 1);
    if (arg_pos != arg_count)
        syntax_error("extra argument '%s'", arg_list[arg_pos]);
    return {value ? 0 : 1, ""};
}

// --- The cases -----------------------------------------------------------------------------

uint64_t seed = 0x5eed'7e57'0000'0001;

uint64_t next_random()
{
    uint64_t z = (seed += 0x9e37'79b9'7f4a'7c15);
    z = (z ^ (z >> 30)) * 0xbf58'476d'1ce4'e5b9;
    z = (z ^ (z >> 27)) * 0x94d0'49bb'1331'11eb;
    return z ^ (z >> 31);
}

size_t below(size_t n) { return static_cast<size_t>(next_random() % n); }
bool chance(unsigned percent) { return below(100) < percent; }

template <size_t n>
const char* pick(const char* const (&choices)[n])
{
    return choices[below(n)];
}

// Grammar tokens come up more often than the rest.
const char* const random_vocabulary[] = {
    "!",   "!",  "!",  "(",  "(",  "(",  "(",  ")",  ")",   ")",   ")",   "-a",  "-a",
    "-a",  "-o", "-o", "-o", "=",  "=",  "==", "!=", "-eq", "-lt", "-ge", "-nt", "-ef",
    "-n",  "-n", "-z", "-l", "-l", "-q", "-f", "-d", "-e",  "-t",  "-",   "-1",  "!a",
    "-ab", "a",  "a",  "b",  "",   "",   "1",  "2",  "+3",  "007", "x",   "/",   "/missing",
};
// The empty string is left to the random lists, to keep the count of short lists affordable.
const char* const exhaustive_vocabulary[] = {"!", "(", ")", "-a", "-o", "=", "-n", "a"};
// Well-formed primaries come from the first lists; the tricky ones meet the grammar's traps.
const char* const plain_strings[] = {"a", "b", "", "x", "1", "/"};
const char* const tricky_strings[] = {"!", "(", ")", "-n", "!a", "-", "-a", "-o", "=", "-l"};
const char* const valid_integers[] = {"1", "2", "-1", "+3", "007"};
const char* const invalid_integers[] = {"x", "", "-l", "-", "1x"};
const char* const string_ops[] = {"=", "==", "!="};
const char* const integer_ops[] = {"-eq", "-lt", "-ge"};
const char* const file_ops[] = {"-nt", "-ef"};
const char* const file_names[] = {"/", "/missing", "a"};
const char* const string_tests[] = {"-n", "-z", "-d", "-e", "-f"};
const char* const no_tests[] = {"-q", "-a", "-o", "-l", "-1"};

using operands = std::vector<std::string>;

const char* any_string(bool sound)
{
    return sound || chance(70) ? pick(plain_strings) : pick(tricky_strings);
}
const char* any_integer(bool sound)
{
    return sound || chance(85) ? pick(valid_integers) : pick(invalid_integers);
}

void add_primary(operands* out, bool sound)
{
    const char* const operator_text = pick(integer_ops);
    switch (below(8)) {
    case 0:
    case 1: out->insert(out->end(), {any_string(sound), pick(string_ops), any_string(sound)}); break;
    case 2: out->insert(out->end(), {any_integer(sound), operator_text, any_integer(sound)}); break;
    case 3:
        if (chance(25))
            out->insert(out->end(), {"-l", any_string(sound), pick(string_ops), any_string(sound)});
        else
            out->insert(out->end(), {"-l", any_string(sound), operator_text, any_integer(sound)});
        break;
    case 4: out->insert(out->end(), {any_integer(sound), operator_text, "-l", any_string(sound)}); break;
    case 5:
        if (!sound && chance(30))
            out->insert(out->end(), {"-l", pick(file_names), pick(file_ops), pick(file_names)});
        else
            out->insert(out->end(), {pick(file_names), pick(file_ops), pick(file_names)});
        break;
    case 6:
        if (!sound && chance(20))
            out->insert(out->end(), {pick(no_tests), any_string(sound)});
        else if (chance(20))
            out->insert(out->end(), {"-t", any_integer(sound)});
        else
            out->insert(out->end(), {pick(string_tests), any_string(sound)});
        break;
    default: out->push_back(any_string(sound)); break;
    }
}

// A group of a few operands: the look-ahead and the count rules inside parentheses. Half are
// shapes where a count rule hands over to the grammar (a "!" before an or-chain among them), the
// rest arbitrary; S stands for a string.
void add_short_group(operands* out)
{
    static const char* const shapes[][5] = {
        {"!", "S", "-a", "S"}, {"!", "S", "-o", "S"}, {"S", "-a", "S"},      {"S", "-o", "S"},
        {"!", "!", "S"},       {"!", "S", "=", "S"},  {"S", "-a", "!", "S"}, {"(", "S", ")", "-a"},
        {"-n", "S"},           {"!", "-z", "S"},      {"S", "!=", "S"},      {"!", "(", "S", ")"},
    };
    static const char* const vocabulary[] = {"!", "!", "a", "", "-a", "-o", "=", "-n", "(", ")"};
    out->push_back("(");
    if (chance(50)) {
        for (const char* token : shapes[below(std::size(shapes))])
            if (token != nullptr)
                out->push_back(strcmp(token, "S") == 0 ? (chance(60) ? "a" : "") : token);
    } else {
        for (size_t length = 1 + below(5); length > 0; --length)
            out->push_back(pick(vocabulary));
    }
    out->push_back(")");
}

void add_expression(operands* out, int depth, bool sound)
{
    const size_t terms = 1 + below(3);
    for (size_t i = 0; i < terms; ++i) {
        if (i > 0)
            out->push_back(chance(50) ? "-a" : "-o");
        for (size_t bangs = below(4) == 0 ? 1 + below(2) : 0; bangs > 0; --bangs)
            out->push_back("!");
        if (depth > 0 && chance(15)) {
            add_short_group(out);
        } else if (depth > 0 && chance(35)) {
            out->push_back("(");
            add_expression(out, depth - 1, sound);
            out->push_back(")");
        } else {
            add_primary(out, sound);
        }
    }
}

// A chain of groups, one inside the other, with other terms beside each.
void add_nest(operands* out, int depth, bool sound)
{
    if (depth == 0) {
        if (chance(30))
            add_short_group(out);
        else
            add_expression(out, 0, sound);
        return;
    }
    const size_t terms = 1 + below(3);
    const size_t nested = below(terms);
    for (size_t i = 0; i < terms; ++i) {
        if (i > 0)
            out->push_back(chance(50) ? "-a" : "-o");
        if (chance(25))
            out->push_back("!");
        if (i != nested) {
            add_primary(out, sound);
            continue;
        }
        out->push_back("(");
        add_nest(out, depth - 1, sound);
        out->push_back(")");
    }
}

// A few insertions, deletions or replacements, so that nearly right forms meet the errors.
void damage(operands* list)
{
    for (size_t edits = below(3); edits > 0; --edits) {
        const size_t at = below(list->size() + 1);
        const size_t kind = below(3);
        if (kind == 0 || at == list->size())
            list->insert(list->begin() + static_cast<ptrdiff_t>(at), pick(random_vocabulary));
        else if (kind == 1)
            list->erase(list->begin() + static_cast<ptrdiff_t>(at));
        else
            (*list)[at] = pick(random_vocabulary);
    }
}

operands random_case(size_t i)
{
    operands list;
    switch (i % 8) {
    case 0:
    case 1:
    case 2: {
        const size_t length = i % 16 == 0 ? 13 + below(20) : below(13);
        for (size_t j = 0; j < length; ++j)
            list.push_back(pick(random_vocabulary));
        break;
    }
    case 7:
        add_nest(&list, static_cast<int>(3 + below(60)), chance(70));
        if (chance(30))
            damage(&list);
        break;
    default:
        add_expression(&list, static_cast<int>(below(5)), chance(50));
        if (chance(50))
            damage(&list);
        break;
    }
    return list;
}

void write_field(FILE* out, const std::string& text) { fwrite(text.c_str(), 1, text.size() + 1, out); }

void write_case(FILE* out, const operands& list)
{
    const outcome expected = evaluate(list);
    write_field(out, std::to_string(list.size()));
    for (const std::string& operand : list)
        write_field(out, operand);
    write_field(out, std::to_string(expected.status));
    write_field(out, expected.message);
}

void write_all_lists(FILE* out, operands* prefix, size_t length)
{
    if (prefix->size() == length) {
        write_case(out, *prefix);
        return;
    }
    for (const char* token : exhaustive_vocabulary) {
        prefix->push_back(token);
        write_all_lists(out, prefix, length);
        prefix->pop_back();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s CASES_FILE RANDOM_COUNT EXHAUSTIVE_LENGTH\n", argv[0]);
        return 2;
    }
    FILE* const out = fopen(argv[1], "w");
    if (out == nullptr) {
        perror(argv[1]);
        return 2;
    }
    const size_t random_count = strtoul(argv[2], nullptr, 10);
    const size_t exhaustive_length = strtoul(argv[3], nullptr, 10);
    operands prefix;
    for (size_t length = 0; length <= exhaustive_length; ++length)
        write_all_lists(out, &prefix, length);
    for (size_t i = 0; i < random_count; ++i)
        write_case(out, random_case(i));
    if (fclose(out) != 0) {
        perror(argv[1]);
        return 2;
    }
    return 0;
}
