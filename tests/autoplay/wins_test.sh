#!/usr/bin/env bash
# The bot wins representative levels headless, from a fresh data folder, through the controls
# alone: each run ends after the success dialog's Next with exit 0.
set -u
game="$1"
dir="$2"
rm -rf "$dir" && mkdir -p "$dir" || exit 1
failed=0
for level in 1 4; do
    out="$dir/level$level.out"
    "$game" --headless --autoplay --level "$level" --frames 30000 --data-dir "$dir/data" >"$out" 2>&1
    status=$?
    line=$(grep '^autoplay: ' "$out")
    echo "${line:-level $level: no outcome}"
    if ((status != 0)) || [[ "$line" != "autoplay: Level $level won in "* ]]; then
        echo "FAIL: level $level (exit $status)"
        failed=1
    fi
done
exit $failed
