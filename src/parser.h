#pragma once

// Evaluates nargs (at least 1) operands from arg_pos by the argument-count rules and, where they
// hand over, the general grammar; advances arg_pos past what it consumed, which may leave
// operands over.
bool posixtest(int nargs);

// The general grammar from arg_pos; stops when the operands run out or when the operand after a
// term is neither "-a" nor "-o", leaving that operand at arg_pos.
bool or_expression();
