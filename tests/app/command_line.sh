#!/bin/sh
# Runs the program with each case of command_line.cases and checks its exit status and that
# its output (standard output and error together) contains the text given.
#   command_line.sh PROGRAM CASES DATA VERSION
program=$1 cases=$2 data=$3 version=$4
failures=0 count=0
mkdir -p "$data"
while IFS= read -r line; do
  case $line in '#'*|'') continue ;; esac
  args=${line%% => *}
  rest=${line#* => }
  want_status=${rest%%|*}
  want_status=${want_status% }
  want_text=$(printf '%s' "${rest#*|}" | sed "s/^ //; s/@VERSION@/$version/")
  count=$((count + 1))
  # shellcheck disable=SC2086 # the arguments are split on blanks on purpose
  out=$("$program" --headless --data-dir "$data" $args 2>&1)
  status=$?
  case $out in
    *"$want_text"*) [ "$status" = "$want_status" ] && continue ;;
  esac
  failures=$((failures + 1))
  printf 'case: %s\n  status %s (wanted %s), output:\n%s\n  wanted it to contain: %s\n' \
    "$args" "$status" "$want_status" "$out" "$want_text"
done < "$cases"
echo "$count command-line cases, $failures wrong"
[ "$failures" = 0 ] && [ "$count" -gt 0 ]
