#!/usr/bin/env bash
# A game that cannot start says why on standard error and exits with status 2: a start-up
# scene whose main menu is broken, a level (--level) that is broken, a display that is named
# but does not answer. A broken scene met later is only logged (the scene tests check that).
#   startup.sh PROGRAM CONTENT DATA
set -uo pipefail
program=$1 content=$2 data=$3
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL: %s\n' "$*"; }

# A copy of the content with one scene broken: every other file is the real one.
broken_content() {
    local scene=$1 copy="$data/$1/content"
    rm -rf "$data/$1" && mkdir -p "$copy/scenes"
    for entry in "$content"/*; do [[ $(basename "$entry") == scenes ]] || ln -s "$entry" "$copy/"; done
    for file in "$content"/scenes/*.json; do ln -s "$file" "$copy/scenes/"; done
    rm "$copy/scenes/$scene.json"
    printf '{"objects": [{"name": "menu", "position": [0, 0, 1e400]}]}\n' >"$copy/scenes/$scene.json"
    echo "$copy"
}

copy=$(broken_content Wix03MainMenu)
out=$("$program" --headless --frames 1200 --content "$copy" --data-dir "$data/menu" 2>&1); status=$?
[[ $status == 2 ]] || fail "a broken main menu: status $status (wanted 2)"
grep -q 'content/scenes/Wix03MainMenu.json: line 1, column 50: the number 1e400 is beyond the range of a double' <<<"$out" ||
    fail "a broken main menu: no line naming the file, the place and the fault: $out"
grep -q 'Wix03MainMenu.json: line 1' "$data/menu/morphbot.log" 2>/dev/null || fail "a broken main menu: not in the log"

copy=$(broken_content Wix03GamePlay)
out=$("$program" --headless --level 1 --frames 10 --content "$copy" --data-dir "$data/level" 2>&1); status=$?
[[ $status == 2 ]] || fail "a broken level: status $status (wanted 2)"
grep -q 'content/scenes/Wix03GamePlay.json: line 1, column 50' <<<"$out" || fail "a broken level: $out"

out=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:5917 "$program" --frames 3 --data-dir "$data/display" 2>&1); status=$?
[[ $status == 2 ]] || fail "a display that does not answer: status $status (wanted 2)"
# (A line of its own: where XDG_RUNTIME_DIR is not set, the Wayland library has its say too.)
grep -qF "morphbot: no display found (DISPLAY=:5917 does not answer). Run headless with: $program --headless" <<<"$out" ||
    fail "a display that does not answer: $out"

if ((failures > 0)); then exit 1; fi
echo "a game that cannot start says why and exits with status 2"
