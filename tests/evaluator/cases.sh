# The table of process-level cases of test, run by run_cases.sh once per locale and form (test,
# and [ with the closing "]" that the driver adds), and by deferred_locale.sh. See lib.sh.
# expect STATUS MESSAGE OPERAND...   (MESSAGE after "test: "; «x» is x in the locale's marks)
F=$fixtures

# --- Entry: no operands, one operand, nothing recognised as an option ---
expect 1 ''
expect 1 '' ''
for operand in x --help --version -n '!' '(' ')' ']' -f -; do expect 0 '' "$operand"; done
expect 2 'missing argument after «]»' x ']'
expect 2 'extra argument «b»' a b c d e
expect 2 'extra argument «b»' '(' a ')' b
expect 2 'extra argument «)»' a = b ')' c

# --- Two operands ---
expect 0 '' '!' ''
expect 1 '' '!' x
expect 1 '' '!' '!'
expect 1 '' -n ''
expect 0 '' -z ''
expect 0 '' -n -n
expect 2 'missing argument after «y»' x y
expect 2 'missing argument after «)»' '(' ')'
for letter in a o q E F l; do expect 2 "«-$letter»: unary operator expected" "-$letter" x; done

# --- Three operands ---
expect 0 '' '!' = '!'
expect 0 '' x -a y
expect 1 '' x -a ''
expect 0 '' '' -o y
expect 0 '' '(' x ')'
expect 1 '' '(' '' ')'
expect 2 '«b»: binary operator expected' a b c
expect 2 'missing argument after «b»' '!' a b
expect 0 '' '!' -z x

# --- Four operands ---
expect 1 '' '!' a = a
expect 0 '' '!' a -a ''
expect 0 '' '(' -n x ')'
expect 2 'missing argument after «)»' '(' a b ')'
expect 0 '' -l abc -eq 3

# --- General grammar: precedence, no short-circuit, parentheses ---
expect 1 '' '!' a -a b -a c
expect 0 '' '!' '' -a b -a c
expect 0 '' a -o b -a ''
expect 1 '' '' -o b -a ''
expect 0 '' '!' '!' a -a b -a c
expect 2 'invalid integer «x»' '' -a x -eq 1
expect 2 'invalid integer «x»' a -o x -eq 1
expect 2 'missing argument after «-f»' x -a -f
expect 0 '' '(' '(' a = b ')' ')' -o x
expect 1 '' '(' '(' a = b ')' ')'
expect 2 'missing argument after «)»' '(' '(' a ')' ')'
expect 2 '«(»: binary operator expected' '(' '(' '(' a ')' ')' ')'
expect 2 '«)» expected, found «c»' '(' a -a b c ')'
expect 2 '«)» expected' a -a '(' b
expect 2 '«)» expected' '(' a -a b
expect 0 '' a -o '(' ')' ')'
expect 2 'missing argument after «-o»' a = b -o
expect 2 'missing argument after «-a»' a = a -a
expect 2 'missing argument after «!»' a -a b -a '!'
expect 2 'missing argument after «(»' a -a b -a '('
expect 1 '' '(' a -a '' ')' -o '(' '!' b ')'
expect 0 '' '!' '(' a = b ')' -a '(' c ')'
expect 2 'extra argument «c»' a -a b c d e
expect 0 '' -l abc = abc -a x
expect 0 '' '!=' '!=' '=' -a x

# --- Binary operators: strings ---
expect 0 '' abc = abc
expect 0 '' abc == abc
expect 1 '' abc = ABC
expect 1 '' 'a ' = a
expect 0 '' abc '!=' ABC
expect 1 '' abc '!=' abc
expect 0 '' -l abc = abc
expect 1 '' -l abc = 3
expect 0 '' abc = -l abc
expect 1 '' abc '!=' -l abc

# --- Binary operators: integers, "-l" lengths ---
expect 0 '' 3 -eq -l abc
expect 0 '' -l abc -lt -l abcd
expect 0 '' -l $'\xc3\xa9\xc3\xa9' -eq 4
expect 2 'invalid integer «-l»' 1 -eq -l
expect 2 'invalid integer «-l»' -l abc -eq -l
expect 0 '' 0 -eq -l ''
# The right "-l" is a prefix whenever two arguments follow it, a ")" included.
expect 2 '«)» expected' '(' 1 -eq -l ')'
expect 2 'invalid integer «x»' x -gt y
expect 2 'invalid integer «x»' 1 -eq x
for relation in '-eq 0' '-ne 1' '-lt 1' '-le 0' '-le 1' '-gt -1' '-ge 0' '-ge -1'; do
  expect 0 '' 0 $relation
done
for relation in '-eq 1' '-ne 0' '-lt 0' '-le -1' '-gt 0' '-ge 1'; do
  expect 1 '' 0 $relation
done

# --- Integer operands ---
expect 0 '' ' 12 ' -eq 12
expect 0 '' $'\t7\n' -eq 7
expect 0 '' +12 -eq 12
expect 0 '' -0 -eq 0
expect 1 '' -0 -lt 0
expect 0 '' -000 -eq +000
expect 0 '' 007 -eq 7
expect 0 '' -10 -lt -9
expect 1 '' -9 -lt -10
expect 0 '' 1000 -gt 999
expect 0 '' 99999999999999999999 -gt 99999999999999999998
expect 1 '' -99999999999999999999 -gt -99999999999999999998
expect 0 '' 18446744073709551616 -gt 18446744073709551615
expect 0 '' -18446744073709551616 -lt 9
for operand in '' ' ' + - '+-1' '-+1' '- 5' '1 2' 12x 0x10 1.5 1e3; do
  expect 2 "invalid integer «$operand»" "$operand" -eq 1
done
expect 2 'invalid integer «  x »' 1 -lt '  x '
# A digit that is not ASCII; shown as octal escapes where the locale cannot print it.
if [ "$LC_ALL" = C ]; then
  expect 2 'invalid integer «\331\241»' $'\xd9\xa1' -eq 1
else
  expect 2 $'invalid integer «\xd9\xa1»' $'\xd9\xa1' -eq 1
fi
expect 2 'invalid integer «7\tx»' $'7\tx' -eq 7
expect 0 '' $'\v\f\r12\v\r' -eq 12
# A no-break space is no white space, in C and in UTF-8 locales.
expect 2 'invalid integer «\24012»' $'\xa012' -eq 12

# --- Unary operators: strings and descriptors ---
expect 0 '' -n x
expect 1 '' -z x
expect 1 '' -t 0
expect 1 '' -t -1
expect 1 '' -t 99999999999999999999
expect 1 '' -t 4294967296
expect 1 '' -t 2147483648
expect 1 '' -t -99999999999999999999
expect 2 'invalid integer «x»' -t x
expect 2 'missing argument after «-n»' a -o -n
expect 2 'missing argument after «-e»' x -o -e

# --- Unary operators: files ---
for test_case in \
  "0 -e $F/regular" "1 -e $F/missing" "1 -e $F/dangling_link" "1 -e $F/$long_name" \
  "0 -f $F/regular" "1 -f $F/directory" "0 -f $F/link_to_regular" "1 -f $F/fifo" \
  "0 -d $F/directory" "0 -d $F/link_to_directory" "1 -d $F/regular" \
  "0 -h $F/dangling_link" "0 -L $F/dangling_link" "0 -h $F/link_to_regular" "1 -L $F/regular" \
  "1 -h $F/missing" \
  "0 -p $F/fifo" "1 -p $F/regular" \
  "0 -c /dev/null" "1 -c $F/regular" "1 -b /dev/null" \
  "0 -s $F/one_byte" "1 -s $F/empty" "1 -s $F/missing" "0 -s $F/directory" \
  "0 -u $F/set_user_id" "1 -u $F/set_group_id" "0 -g $F/set_group_id" "1 -g $F/set_user_id" \
  "0 -k $F/sticky" "1 -k $F/directory" \
  "0 -O $F/regular" "0 -G $F/regular" "1 -O $F/missing" \
  "0 -N $F/modified_after_read" "1 -N $F/read_after_modified" "1 -N $F/missing" \
  "0 -r $F/regular" "0 -w $F/regular" "1 -r $F/missing" "1 -w $F/missing" "1 -x $F/missing" \
  "0 -x $F/executable" "1 -x $F/not_executable" "0 -x $F/directory"; do
  read -r status operator file <<<"$test_case"
  expect "$status" '' "$operator" "$file"
done
expect 0 '' -S "$F/socket"
expect 1 '' -S "$F/regular"
expect 0 '' -s "$F/sparse_5g"

# --- File comparisons ---
expect 0 '' "$F/newer" -nt "$F/older"
expect 1 '' "$F/older" -nt "$F/newer"
expect 0 '' "$F/older" -ot "$F/newer"
expect 1 '' "$F/newer" -ot "$F/older"
expect 1 '' "$F/older" -nt "$F/same_time"
expect 1 '' "$F/older" -ot "$F/same_time"
expect 0 '' "$F/after_2038" -nt "$F/newer"
expect 0 '' "$F/newer" -ot "$F/after_2038"
expect 1 '' "$F/missing" -nt "$F/missing"
expect 1 '' "$F/missing" -nt "$F/older"
expect 0 '' "$F/older" -nt "$F/missing"
expect 1 '' "$F/older" -ot "$F/missing"
expect 0 '' "$F/missing" -ot "$F/older"
expect 1 '' "$F/missing" -ot "$F/missing"
# A "-l" that is the last argument is a file name here, not a length prefix.
expect 1 '' "$F/missing" -nt -l
expect 0 '' "$F/regular" -ef "$F/hard_link"
expect 0 '' "$F/regular" -ef "$F/link_to_regular"
expect 1 '' "$F/empty" -ef "$F/empty_other"
expect 1 '' "$F/missing" -ef "$F/missing"
expect 1 '' "$F/regular" -ef "$F/missing"
expect 2 '-nt does not accept -l' -l a -nt b
expect 2 '-ot does not accept -l' a -ot -l b
expect 2 '-ef does not accept -l' -l a -ef -l b

# --- Files of another user, a device node, and access tests as an unprivileged user ---
if when root "-b, and files of another user ($form, $LC_ALL)"; then
  expect 0 '' -b "$F/block_device"
  expect 1 '' -O "$F/foreign"
  expect 1 '' -G "$F/foreign"
  wrapper='setpriv --reuid=65534 --regid=65534 --clear-groups'
  expect 1 '' -r "$F/private"
  expect 1 '' -w "$F/private"
  expect 0 '' -r "$F/regular"
  expect 0 '' -O "$F/foreign"
  expect 1 '' -O "$F/regular"
  expect 0 '' -G "$F/foreign"
  expect 1 '' -G "$F/regular"
  wrapper=
fi

# --- Terminals: -t on a pseudo-terminal ---
# Out of range, though cut to 32 bits they would name descriptor 1: false all the same.
for test_case in '0 1' '0  1' '0 +1' '0  +1' '0 1 ' '0 01' '1 4294967297' '1 -4294967295'; do
  want_status=${test_case%% *} operand=${test_case#? }
  script -qec "$(printf '%q ' $WK_EMULATOR "$program" -t "$operand" "${closing[@]}")" /dev/null >/dev/null 2>&1 </dev/null
  status=$?
  if [ "$status" = "$want_status" ]; then pass; else
    fail "($LC_ALL): -t [$operand] on a terminal: status $status, wanted $want_status"; fi
done

# --- The program name from argv[0] begins every diagnostic ---
argv0=/some/where/$form
expect 2 'invalid integer «x»' 1 -eq x
argv0=$form
