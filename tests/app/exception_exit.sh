#!/usr/bin/env bash
# An exception out of the game's code in the program's own loop (not a script): the program
# logs where it left and what it said, writes the crash report (not in the sanitizer build,
# which leaves crashes to its own reports), tears the scene down in order and exits with 70.
#   exception_exit.sh PROGRAM CONSOLE_CONTENT DATA SANITIZED(0|1)
set -uo pipefail
program=$1 content=$2 data=$3 sanitized=$4
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL: %s\n' "$*"; }

rm -rf "$data" && mkdir -p "$data/content/scenes"
cp "$content/scenes/Boot.json" "$data/content/scenes/"
printf '{"scenes": ["Boot", "Throws"]}\n' >"$data/content/build.json"
printf '{"objects": [{"name": "Level", "children": [{"name": "Enemy", "components": [%s]}]}]}\n' \
    '{"type": "Probe", "throwIn": "Update"}' >"$data/content/scenes/Throws.json"

out=$("$program" --headless --scene Throws --frames 60 --content "$data/content" --data-dir "$data/run" 2>&1); status=$?
line="the game stopped with an exception in Probe.Update on 'Level/Enemy': probe failed on purpose"
[[ $status == 70 ]] || fail "status $status (wanted 70): $out"
grep -qxF "$line" <<<"$out" || fail "standard error has no \"$line\": $out"
grep -qF "$line" "$data/run/morphbot.log" 2>/dev/null || fail "the log has no \"$line\""
grep -qF "Probe Enemy torn down" "$data/run/morphbot.log" 2>/dev/null || fail "the scene was not torn down: $out"

report=$(find "$data/run" -name 'crash-*.txt')
if [[ $sanitized == 1 ]]; then
    [[ -z "$report" ]] || fail "a crash report in the sanitizer build: $report"
else
    [[ -n "$report" && -f "$report" ]] || fail "no crash report: $out"
    what="an uncaught exception in Probe.Update on 'Level/Enemy', std::runtime_error: probe failed on purpose"
    grep -qxF "morphbot: crashed ($what); the report is $report" <<<"$out" || fail "standard error: $out"
    grep -qF "crashed: $what" "$report" || fail "the report has no \"$what\": $(cat "$report")"
    grep -qF "$line" "$report" || fail "the report's last log lines have no \"$line\""
fi

if ((failures > 0)); then exit 1; fi
echo "an exception out of the loop is named, reported and ends the game in order with status 70"
