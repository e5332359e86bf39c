#!/usr/bin/env bash
# Shared by ./play, ./test and ./bench: installs the Debian packages the game needs and
# configures and builds it. Source it for the functions; run it to set up build/.
# Unattended: never prompts, works as root (CI) or through sudo.

MB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

mb_say() { printf 'setup: %s\n' "$*" >&2; }

# Installs whatever in tools/packages.txt (or the list given) is not installed yet.
mb_install_packages() {
    local list="${1:-$MB_ROOT/tools/packages.txt}" pkg missing=()
    while read -r pkg; do
        pkg="${pkg%%#*}"
        pkg="${pkg//[[:space:]]/}"
        [[ -z "$pkg" ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done <"$list"
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    mb_say "installing ${missing[*]}"
    local sudo=()
    if [[ "$(id -u)" -ne 0 ]]; then
        if ! command -v sudo >/dev/null; then
            mb_say "missing packages (${missing[*]}) and no sudo to install them: run as root"
            return 1
        fi
        sudo=(sudo -n)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# mb_configure DIR [CMAKE ARGS...]: configures the repository into DIR (build, build-asan or
# build-bench) with that folder's preset of CMakePresets.json.
mb_configure() {
    local dir="$1"
    shift
    cmake -S "$MB_ROOT" --preset "$dir" "$@"
}

# mb_build DIR [TARGETS...]: builds the given targets (all when none) in DIR.
mb_build() {
    local dir="$1"
    shift
    local targets=()
    if (($# > 0)); then
        targets=(--target "$@")
    fi
    cmake --build "$MB_ROOT/$dir" "${targets[@]}"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    mb_install_packages
    mb_configure build
    mb_build build
fi
