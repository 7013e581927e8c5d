#pragma once

// Evaluates the unary test at arg_pos ("-" and one more byte) on the operand after it, and
// consumes both. A letter that names no test is "%s: unary operator expected".
bool unary_predicate();
