#!/usr/bin/env bash
# Fails when lines changed since main are not as .clang-format writes them, and shows how
# they should read. `git clang-format main` rewrites them so.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
mapfile -t files < <(tools/changed_files.sh)
if ((${#files[@]} == 0)); then
    echo "format: no changed C++ files"
    exit 0
fi
out=$(git clang-format --diff --extensions cpp,h "$base" -- "${files[@]}" 2>&1)
case $out in
    "no modified files to format" | "clang-format did not modify any files" | "")
        echo "format: the changed lines of ${#files[@]} file(s) are as .clang-format writes them" ;;
    *)
        printf '%s\n' "$out"
        echo "format: lines above differ from .clang-format; run: git clang-format $base"
        exit 1 ;;
esac
