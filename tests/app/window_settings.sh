#!/usr/bin/env bash
# The window as the player left it: size, place, fullscreen and volume remembered in the data
# folder's user-settings.json, the command line over them, a bad file falling back to the
# defaults with a line saying so, a window larger than the screen shrunk to fit, fullscreen
# switched both ways. Run on a 1280x720 display (tests/window/xvfb.sh).
#   window_settings.sh PROGRAM DATA
set -uo pipefail
program=$1 data=$2
settings=$data/user-settings.json
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL: %s\n' "$*"; }
fresh() { rm -rf "$data" && mkdir -p "$data"; }
# A value of the saved file, e.g. `saved window.width`.
saved() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); [d:=d[k] for k in sys.argv[2].split(".")]; print(json.dumps(d))' "$settings" "$1"; }
play() { "$program" --data-dir "$data" --frames 5 "$@" 2>&1; }
# Runs a script given on standard input in the window; its output is left in $out.
out=
check() {
    local script=$1 status
    shift
    out=$("$program" --data-dir "$data" --script - "$@" <<<"$script" 2>&1); status=$?
    ((status == 0)) || fail "script with $*: $out"
}

# Size, place and volume come back; the command line overrides them and is remembered in turn.
fresh
play --window 800x450 --volume 0.25 >/dev/null
[[ $(saved window.width)x$(saved window.height) == 800x450 ]] || fail "saved $(cat "$settings")"
[[ $(saved volume) == 0.25 && $(saved window.fullscreen) == false ]] || fail "saved $(cat "$settings")"
[[ $(saved window.x) =~ ^[0-9]+$ ]] || fail "no place saved: $(cat "$settings")"
play >/dev/null
[[ $(saved volume) == 0.25 && $(saved window.width) == 800 ]] || fail "a run without options lost them: $(cat "$settings")"
check 'expect Screen.width == 800
expect Screen.height == 450
expect Screen.fullScreen == false'
check 'expect Screen.width == 640' --window 640x360

# Fullscreen is remembered, and so is the windowed size under it.
play --fullscreen >/dev/null
[[ $(saved window.fullscreen) == true && $(saved window.width) == 800 ]] || fail "fullscreen saved as $(cat "$settings")"
check 'expect Screen.fullScreen == true
expect Screen.width == 1280'

# Switched from the game or the console, and by F11 and Alt+Return, both ways.
fresh
check 'expect Screen.fullScreen == false
set Screen.fullScreen true
frames 3
expect Screen.fullScreen == true
expect Screen.width == 1280
set Screen.fullScreen false
frames 3
expect Screen.fullScreen == false
expect Screen.width == 960' --window 960x540
check 'key f11
frames 3
expect Screen.fullScreen == true
expect Screen.width == 1280
key alt+return
frames 3
expect Screen.fullScreen == false
expect Screen.width == 960' --window 960x540

# A place off every screen comes back onto it.
fresh
echo '{"window": {"width": 800, "height": 450, "x": 5000, "y": -3000}}' >"$settings"
play >/dev/null
x=$(saved window.x) y=$(saved window.y)
((x >= 0 && x <= 480 && y >= 0 && y <= 270)) || fail "placed at $x,$y on a 1280x720 screen"

# Larger than the screen: shrunk to fit, keeping its shape, with a line that says so.
fresh
check 'expect Screen.width == 1080
expect Screen.height == 720' --window 3000x2000
grep -qxF 'window: the window (3000x2000) is larger than the screen (1280x720): shrunk to 1080x720' <<<"$out" ||
    fail "no line about shrinking: $out"

# A bad file: the defaults, one clear line, and the game starts.
for bad in '{"window": {"width": "wide"}}' '{"window": '; do
    fresh
    printf '%s' "$bad" >"$settings"
    check 'expect Screen.width == 1280
expect Screen.height == 720'
    grep -q "^user settings: $settings: .*; the window and the volume start from the defaults$" <<<"$out" ||
        fail "for $bad no clear line: $out"
done

if ((failures > 0)); then exit 1; fi
echo "window settings remembered, overridden, fitted and switched as they should be"
