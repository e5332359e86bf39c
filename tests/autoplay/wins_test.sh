#!/usr/bin/env bash
# The bot wins representative levels headless, from a fresh data folder, through the controls
# alone: from the main menu through the first two road-clearing levels (the second reached by
# the success dialog's Next and the menus), a droid level and a mode-2 level.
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
exit $failed
