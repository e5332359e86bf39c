#!/usr/bin/env bash
# Makes the Debian package from a build folder, unpacks it into a temporary prefix and runs
# the installed game there on a headless script, as a user who installed the .deb would.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(find "$work/package" -maxdepth 1 -name 'morphbot_*.deb' | head -n 1)
[[ -n "$deb" ]] || fail "cpack made no morphbot_*.deb"
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"

depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *fonts-dejavu-core* ]] || fail "the package does not depend on fonts-dejavu-core: $depends"
[[ "$depends" == *libsdl2* ]] || fail "the package's dependencies miss the libraries it links: $depends"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/morphbot ./usr/share/morphbot/build.json ./usr/share/applications/morphbot.desktop \
    ./usr/share/icons/hicolor/256x256/apps/morphbot.png ./usr/share/icons/hicolor/48x48/apps/morphbot.png; do
    grep -qF " $file" <<<"$contents" || fail "the package has no $file"
done
# The fonts are the font package's: links to its files, no font file of the package's own.
if grep -E '^[^l].*\.(ttf|otf)$' <<<"$contents"; then fail "the package carries a font"; fi
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    grep -qF " ./usr/share/morphbot/fonts/$font -> /usr/share/fonts/truetype/dejavu/$font" <<<"$contents" ||
        fail "the package's content has no link fonts/$font to the font package's file"
done
# A build's content has copies of them (for packages that cannot depend on Debian's).
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    [[ -f "$build/content/fonts/$font" && ! -L "$build/content/fonts/$font" ]] ||
        fail "the build's content has no copy of fonts/$font"
done

prefix="$work/root"
dpkg-deb -x "$deb" "$prefix"
entry="$prefix/usr/share/applications/morphbot.desktop"
desktop-file-validate "$entry"
# The entry starts a program the package puts on the PATH, with an icon it installs.
command=$(sed -n 's/^Exec=//p' "$entry")
[[ -x "$prefix/usr/bin/${command%% *}" ]] || fail "the desktop entry runs '$command', which the package has not in /usr/bin"
icon=$(sed -n 's/^Icon=//p' "$entry")
compgen -G "$prefix/usr/share/icons/hicolor/*/apps/$icon.png" >/dev/null ||
    fail "the desktop entry's icon '$icon' is not among the package's icons"
"$prefix/usr/bin/morphbot" --version

# From another folder, with no content beside the program: it must find share/morphbot.
cd "$work"
status=0
out=$(ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$prefix/usr/bin/morphbot" --headless \
    --script "$here/installed.play" --data-dir "$work/data" 2>&1) || status=$?
printf '%s\n' "$out"
[[ $status == 0 ]] || fail "the installed game's script run ended with status $status"
# In a window too, started as the desktop entry starts it (its command found on the PATH); the
# window draws text from the fonts its content links to.
if command -v xvfb-run >/dev/null; then
    status=0
    out=$(PATH="$prefix/usr/bin:$PATH" ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy sh "$here/../window/xvfb.sh" \
        $command --script "$here/installed.play" --data-dir "$work/data-window" 2>&1) || status=$?
    printf '%s\n' "$out"
    [[ $status == 0 ]] || fail "the installed game's windowed script run ended with status $status"
else
    echo "install test: no xvfb-run, the windowed run is left out"
fi
echo "install test: the installed package runs"
