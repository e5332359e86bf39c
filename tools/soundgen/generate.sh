#!/bin/sh
# Builds the sound generator and writes the game's sounds into content/sounds/.
# The output is deterministic: running this again writes the same bytes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$(cd "$here/../.." && pwd)/content/sounds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -o "$work/soundgen" "$here/soundgen.cpp"
mkdir -p "$out"
"$work/soundgen" "$out" "$@"
