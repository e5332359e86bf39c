#!/usr/bin/env bash
# A crash on purpose (--crash-test KIND) of each kind writes its report into the data folder
# and says where; the next start mentions it once. A signal ends the program by that signal;
# an exception, which the program catches to end in order, with status 70.
#   crash_report.sh PROGRAM DATA VERSION
set -uo pipefail
program=$1 data=$2 version=$3
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL %s: %s\n' "$kind" "$*"; }
while IFS='|' read -r kind what wanted; do
    rm -rf "$data" && mkdir -p "$data"
    out=$("$program" --headless --data-dir "$data" --crash-test "$kind" 2>&1); status=$?
    if [[ -n "$wanted" ]]; then
        [[ $status == "$wanted" ]] || fail "ended with status $status, not $wanted"
    else
        ((status > 128)) || fail "ended with status $status, not by its signal"
    fi
    report=$(find "$data" -name 'crash-*.txt')
    if [[ $(wc -l <<<"$report") != 1 || ! -f "$report" ]]; then fail "not one report: $report"; continue; fi
    [[ $(basename "$report") =~ ^crash-[0-9]{8}-[0-9]{6}\.txt$ ]] || fail "report named $(basename "$report")"
    grep -qxF "morphbot: crashed ($what); the report is $report" <<<"$out" || fail "standard error: $out"
    text=$(cat "$report")
    for want in "morphbot $version crashed: $what" "backtrace (an offset" "last log lines:" "crash test: $kind"; do
        grep -qF -- "$want" <<<"$text" || fail "the report has no \"$want\": $text"
    done
    (($(grep -c 'morphbot(' <<<"$text") >= 2)) || fail "the backtrace has fewer than two frames of the game: $text"

    out=$("$program" --headless --data-dir "$data" --frames 1 2>&1)
    grep -qxF "the last run crashed; its report is $report" <<<"$out" || fail "the next start does not say: $out"
    out=$("$program" --headless --data-dir "$data" --frames 1 2>&1)
    if grep -qF "last run crashed" <<<"$out"; then fail "the start after says it again"; fi
done <<'CASES'
segv|SIGSEGV (invalid memory access)
fpe|SIGFPE (arithmetic error)
abort|SIGABRT (aborted)
exception|an uncaught exception, std::runtime_error: crash test|70
CASES
if ((failures > 0)); then exit 1; fi
echo "crash reports written and mentioned"
