#!/usr/bin/env bash
# The bot wins representative levels headless, from a fresh data folder, through the controls
# alone: from the main menu through the first two road-clearing levels (the second reached by
# the success dialog's Next and the menus), a droid level and a mode-2 level; and a tank level
# through its changes of form and flights.
set -u
game="$1"
dir="$2"
rm -rf "$dir" && mkdir -p "$dir" || exit 1
failed=0
# play NAME "LEVELS WON" ARGS...
play() {
    local name="$1" want="$2"
    shift 2
    "$game" --headless --autoplay --frames 40000 --data-dir "$dir/data-$name" "$@" >"$dir/$name.out" 2>&1
    local status=$?
    grep '^autoplay: ' "$dir/$name.out"
    local won
    won=$(sed -n 's/^autoplay: Level \([0-9]*\) won in .*/\1/p' "$dir/$name.out" | tr '\n' ' ')
    if ((status != 0)) || [[ "$won" != "$want " ]]; then
        echo "FAIL: $name: exit $status, levels won: ${won:-none}, expected $want"
        failed=1
    fi
}
play menus "1 2" --levels 2
play droids 7 --level 7
play mode2 11 --level 11
# The forms on a tank level: the car for far targets, a flight in it (take-off, landing), the
# robot where the car got stuck, and a take-off on foot out of the tanks' fire. From its trace.
MB_AUTOPLAY_TRACE=1 play forms 9 --level 9
for press in "robot taps /HUD/GameControls/FormButtons/CarButton" "car taps /HUD/GameControls/TakeOffButton" \
    "car taps /HUD/GameControls/LandButton" "car taps /HUD/GameControls/FormButtons/RobotButton" \
    "robot taps /HUD/GameControls/TakeOffButton"; do
    if ! grep -q "\] $press\$" "$dir/forms.out"; then
        echo "FAIL: forms: on level 9 the bot never did this: $press"
        failed=1
    fi
done
exit $failed
