#!/usr/bin/env bash
# Where the game keeps its data when no --data-dir is given: the folder it has always used
# ($XDG_DATA_HOME/morphbot, else ~/.local/share/morphbot), whatever XDG_DATA_HOME holds, so a
# player's progress is found again; --help names it without making it.
#   data_folder.sh PROGRAM WORK
set -uo pipefail
program=$1 work=$2
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL: %s\n' "$*"; }
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
export HOME=$work/home
unset XDG_DATA_HOME

# Progress stored by an earlier game, where the game kept it.
"$program" --headless --data-dir "$work/earlier" --script - <<<'prefs set LevelsDone 7' >/dev/null 2>&1 ||
    fail "could not store a value"

# XDG_DATA_HOME (unset, absolute, relative, empty) => the folder the data is in
while read -r xdg folder; do
    rm -rf "$HOME" "$work/xdg" "$work/relative"
    mkdir -p "$HOME" "$work/$folder"
    cp "$work/earlier/settings.json" "$work/$folder/"
    case $xdg in -) unset XDG_DATA_HOME ;; '""') export XDG_DATA_HOME= ;; *) export XDG_DATA_HOME=$xdg ;; esac
    out=$("$program" --headless --script - <<<'expect prefs.LevelsDone == 7' 2>&1) ||
        fail "XDG_DATA_HOME=$xdg: the stored progress was not found in $folder: $out"
    [[ -f $work/$folder/morphbot.log ]] || fail "XDG_DATA_HOME=$xdg: no log in $folder: $(find "$work" -name morphbot.log)"
    [[ ! -e $work/relative ]] || fail "XDG_DATA_HOME=$xdg: a folder was made under the working folder"
done <<EOF2
- home/.local/share/morphbot
$work/xdg xdg/morphbot
relative home/.local/share/morphbot
"" home/.local/share/morphbot
EOF2
unset XDG_DATA_HOME

rm -rf "$HOME" && mkdir -p "$HOME"
out=$("$program" --help 2>&1)
grep -qF "Data (progress, settings, log, screenshots, crash reports): $HOME/.local/share/morphbot" <<<"$out" ||
    fail "--help names another folder: $out"
[[ ! -e $HOME/.local ]] || fail "--help made the data folder"

((failures == 0)) && echo "data folder: all cases passed"
exit $((failures > 0))
