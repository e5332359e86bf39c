#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the source files changed since main, with the
# compile commands of a build folder.   check_tidy.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
[[ -f "$build/compile_commands.json" ]] || { echo "tidy: no $build/compile_commands.json: configure first" >&2; exit 2; }
# The browser's own sources (platform/web/, navmesh_web.cpp) are not in a desktop build's commands.
mapfile -t files < <(tools/changed_files.sh | grep '\.cpp$' | grep -v -e '^tests/' -e '^platform/web/' -e '_web\.cpp$' || true)
if ((${#files[@]} == 0)); then
    echo "tidy: no changed source files"
    exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The build is g++'s: clang need not know every warning option it was given.
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 2 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option >"$log" 2>&1 || true
grep -v -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed [0-9]* warnings' -e '^Use -header-filter' "$log" || true
if grep -q 'error:' "$log"; then
    echo "tidy: findings above, in ${#files[@]} changed file(s)"
    exit 1
fi
echo "tidy: ${#files[@]} changed file(s) clean"
