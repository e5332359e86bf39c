#!/bin/sh
# Runs every case of errors.cases as its own script and checks that the run stops at the
# wrong line with exactly the error given, status 2, and the count of checks run before it.
#   run_errors.sh PROGRAM CASES CONTENT DATA
program=$1 cases=$2 content=$3 data=$4
failures=0 count=0 line= 
while IFS= read -r text; do
  case $text in
    '#'*|'') continue ;;
    '=> '*)
      want=${text#=> }
      count=$((count + 1))
      rm -rf "$data" && mkdir -p "$data"
      printf 'load Arena\nexpect #robot:Probe.count == 5\n%s\nexpect #robot:Probe.count == 99\n' "$line" > "$data/case.play"
      out=$(cd "$data" && "$program" --headless --script case.play --content "$content" --data-dir "$data" 2>/dev/null)
      status=$?
      expected=$(printf 'case.play:3: ERROR %s\n1 passed, 0 failed' "$want")
      if [ "$status" != 2 ] || [ "$out" != "$expected" ]; then
        failures=$((failures + 1))
        printf 'case: %s\n  status %s (wanted 2)\n  got:    %s\n  wanted: %s\n' "$line" "$status" "$out" "$expected"
      fi ;;
    *) line=$text ;;
  esac
done < "$cases"
echo "$count error cases, $failures wrong"
[ "$failures" = 0 ] && [ "$count" -gt 0 ]
