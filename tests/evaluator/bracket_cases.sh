# The cases of [ alone, sourced by run_cases.sh once per locale. The operands are given whole,
# with the closing "]" where there is one.
# expect STATUS MESSAGE OPERAND...   (MESSAGE after "[: "; «x» is x in the locale's marks)

# --- No closing "]": the last operand must be exactly "]" ---
expect 2 'missing «]»'
expect 2 'missing «]»' x
expect 2 'missing «]»' a = a
expect 2 'missing «]»' ']' x
for last in ']]' '] ' ' ]' '[' ')' ''; do expect 2 'missing «]»' x "$last"; done
# Only "--help" or "--version" alone is an option; nothing else is.
for operands in '--help x' '--version x' '--help --version' '--version --help' '-h' '--he' '--help=x' '-v' '--'; do
  expect 2 'missing «]»' $operands
done

# --- The "]" dropped, the rest evaluated exactly as test evaluates it ---
expect 1 '' ']'
expect 0 '' ']' ']'
expect 0 '' --help ']'
expect 0 '' --version ']'
expect 0 '' -n ']'
expect 1 '' '' ']'
expect 0 '' a = a ']'
expect 2 'missing argument after «=»' a = ']'
expect 2 'missing argument after «]»' a ']' ']'
# The null entry in the place of the "]" ends the operands: no ")" to be found there.
expect 2 '«)» expected' '(' a -a b ']'
expect 2 '«)» expected' a -a '(' b ']'
expect 0 '' '(' a -a b ')' ']'
expect 2 'extra argument «b»' a b c d e ']'

# --- Copied under another name it is still [; argv[0] begins its diagnostics ---
saved_program=$program
program=$bracket_copy argv0=test
expect 2 'missing «]»' 1 -eq 1
expect 0 '' 1 -eq 1 ']'
expect 0 '' --version ']'
program=$saved_program argv0=/some/where/[
expect 2 'missing «]»' -n x
argv0='['
