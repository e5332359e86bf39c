#!/usr/bin/env bash
# What a player sees on standard error at start-up: our own lines only, however the machine
# is set up. Run in a display (xvfb-run).
#   quiet_start.sh PROGRAM DATA
set -uo pipefail
program=$1 data=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL: %s\n' "$*"; }
rm -rf "$data" && mkdir -p "$data"

# No display: one line that names the command the user typed.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" --data-dir "$data" 2>&1); status=$?
want="morphbot: no display found (DISPLAY is not set). Run headless with: $program --headless [--script FILE], or give it a virtual display: xvfb-run -a $program"
[[ $status == 2 && "$out" == "$want" ]] || fail "without a display: status $status, got: $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER bash -c 'exec -a ./play "$0" --data-dir "$1"' "$program" "$data" 2>&1)
[[ "$out" == *"Run headless with: ./play --headless"* ]] || fail "started as ./play, the advice says: $out"

# A sound device that will not open: our one line, none of the sound libraries' own.
run() { ALSOFT_DRIVERS=alsa ALSOFT_CONF="$here/no_sound_device.conf" "$program" --frames 3 --data-dir "$data" "$@" 2>&1; }
out=$(run); status=$?
[[ $status == 0 ]] || fail "the game did not run on without sound: status $status"
grep -qx 'audio: no sound device opened, the game plays silently (--verbose says why)' <<<"$out" ||
    fail "no line of ours about the missing sound device: $out"
if grep -qE '^(ALSA lib|AL lib)' <<<"$out"; then fail "the sound libraries print at start-up: $out"; fi
# A display without vsync (Xvfb) is worth a debug line in the log file, nothing on the terminal.
if grep -q 'vsync' <<<"$out"; then fail "the vsync line reaches the terminal: $out"; fi
# The window opens before the log file does: its lines reach the file all the same.
rm -f "$data/morphbot.log"
out=$(run --log-level debug)
grep -qE '^[0-9-]{10} [0-9:.]{12} debug +window: vsync' "$data/morphbot.log" ||
    fail "the window's debug line is not in the log file: $(cat "$data/morphbot.log")"
out=$(run --verbose)
grep -qE '^AL lib: \(EE\)' <<<"$out" || fail "--verbose does not show the sound library's own messages: $out"

if ((failures > 0)); then exit 1; fi
echo "start-up messages as they should be"
