#!/bin/sh
# Writes content/scenes/*.json and content/templates/*.json from the generator in this folder,
# then bakes the navigation meshes of the scenes that have navigation agents into
# content/navmesh/ (tools/navbake, built in build/ on the way).
# Arguments go to generate.py (--check, --strict, --quiet); --check bakes nothing (the meshes
# have a check of their own: navbake --check).
here="$(dirname "$0")"
python3 "$here/generate.py" "$@" || exit $?
for a in "$@"; do [ "$a" = "--check" ] && exit 0; done
root="$(cd "$here/../.." && pwd)"
if [ ! -f "$root/build/build.ninja" ]; then
    (cd "$root" && cmake --preset build >/dev/null) || exit $?
fi
cmake --build "$root/build" --target navbake >/dev/null || exit $?
exec "$root/build/navbake" --content "$root/content"
