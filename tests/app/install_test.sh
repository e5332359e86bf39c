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
[[ "$depends" != *fonts-dejavu* ]] || fail "the package depends on a font package, yet carries its fonts: $depends"
[[ "$depends" == *libsdl2* ]] || fail "the package's dependencies miss the libraries it links: $depends"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/morphbot ./usr/share/morphbot/build.json ./usr/share/applications/morphbot.desktop \
    ./usr/share/morphbot/fonts/DejaVuSans.ttf ./usr/share/morphbot/fonts/DejaVuSans-Bold.ttf \
    ./usr/share/morphbot/fonts/COPYRIGHT \
    ./usr/share/icons/hicolor/256x256/apps/morphbot.png ./usr/share/icons/hicolor/48x48/apps/morphbot.png; do
    grep -qF " $file" <<<"$contents" || fail "the package has no $file"
done

prefix="$work/root"
dpkg-deb -x "$deb" "$prefix"
desktop-file-validate "$prefix/usr/share/applications/morphbot.desktop"
"$prefix/usr/bin/morphbot" --version

# From another folder, with no content beside the program: it must find share/morphbot.
cd "$work"
status=0
out=$(ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$prefix/usr/bin/morphbot" --headless \
    --script "$here/installed.play" --data-dir "$work/data" 2>&1) || status=$?
printf '%s\n' "$out"
[[ $status == 0 ]] || fail "the installed game's script run ended with status $status"
echo "install test: the installed package runs"
