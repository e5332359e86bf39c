#!/usr/bin/env bash
# Prints the C++ files of the game and the engine that the work since main changed (committed
# or not), one a line; on main itself, only the uncommitted ones.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
{
    git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'
} | sort -u | while read -r f; do [[ -f "$f" ]] && printf '%s\n' "$f"; done
