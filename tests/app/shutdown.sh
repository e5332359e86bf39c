#!/usr/bin/env bash
# The game ends in order however it ends: after its frames, on SIGTERM or SIGINT (in a window,
# headless, under a script), and when it cannot start in a window. Each run must end with the
# status the shell expects (128 + the signal) and, in the sanitizer build, with no report: the
# teardown frees the scene before the services it uses, and nothing is left.
# Run on a display of its own (tests/window/xvfb.sh).
#   shutdown.sh PROGRAM CONTENT DATA
set -uo pipefail
set -m  # background runs get Ctrl+C as a terminal would send it, not ignored
program=$1 content=$2 data=$3
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL: %s\n' "$*"; }
rm -rf "$data" && mkdir -p "$data"

# clean NAME FILE: no sanitizer said anything.
clean() {
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$2"; then
        fail "$1: a sanitizer report"
        sed -n '1,40p' "$2"
    fi
}

# Waits until the program catches SIGTERM (the engine has started), then a second for its frames.
wait_started() {
    local pid=$1
    for _ in $(seq 600); do
        local mask
        mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 1
        [[ -n $mask ]] && (((16#$mask >> 14) & 1)) && sleep 1 && return 0
        sleep 0.1
    done
    return 1
}

# stopped NAME SIGNAL STATUS ARGS...: started, sent the signal, ended with that status, said so in the log.
stopped() {
    local name=$1 signal=$2 want=$3 dir="$data/$1"
    shift 3
    mkdir -p "$dir"
    "$program" "$@" --data-dir "$dir" >"$dir/out" 2>&1 &
    local pid=$!
    wait_started $pid || fail "$name: the engine did not start"
    # A script says when it is where it should be stopped.
    if [[ -n $ready ]]; then
        for _ in $(seq 600); do grep -q "$ready" "$dir/out" && break || sleep 0.1; done
    fi
    kill -"$signal" $pid
    wait $pid
    local status=$?
    [[ $status == "$want" ]] || fail "$name: status $status (wanted $want)"
    grep -q "stopped by SIG$signal" "$dir/morphbot.log" 2>/dev/null || fail "$name: no 'stopped by SIG$signal' in the log"
    clean "$name" "$dir/out"
}

# The windowed game for its frames, then its teardown.
mkdir -p "$data/frames"
"$program" --frames 120 --data-dir "$data/frames" >"$data/frames/out" 2>&1
status=$?
[[ $status == 0 ]] || fail "120 frames in a window: status $status"
clean "120 frames in a window" "$data/frames/out"

ready=""
stopped window TERM 143
stopped headless INT 130 --headless
printf 'load Wix03MainMenu\necho waiting\nwait 100000\necho never\n' >"$data/wait.wscript"
ready=waiting
stopped script TERM 143 --script "$data/wait.wscript"
grep -q 'wait.wscript:3: stopped (SIGTERM)' "$data/script/out" || fail "script: $(cat "$data/script/out")"
grep -q 'never' "$data/script/out" && fail "script: the line after the signal ran"

# A start-up failure in a window: shown for the frames asked for, then status 2.
copy="$data/broken/content"
mkdir -p "$copy/scenes"
for entry in "$content"/*; do [[ $(basename "$entry") == scenes ]] || ln -s "$entry" "$copy/"; done
for file in "$content"/scenes/*.json; do ln -s "$file" "$copy/scenes/"; done
rm "$copy/scenes/Wix03MainMenu.json"
printf '{"objects": [{"name": "menu", "position": [0, 0, 1e400]}]}\n' >"$copy/scenes/Wix03MainMenu.json"
"$program" --frames 30 --content "$copy" --data-dir "$data/broken" >"$data/broken/out" 2>&1
status=$?
[[ $status == 2 ]] || fail "a broken main menu in a window: status $status (wanted 2)"
grep -q 'Wix03MainMenu.json: line 1, column 50' "$data/broken/out" || fail "a broken main menu: $(cat "$data/broken/out")"
clean "a broken main menu in a window" "$data/broken/out"

if ((failures > 0)); then exit 1; fi
echo "the game ends in order: after its frames, on SIGTERM and SIGINT, and when it cannot start"
