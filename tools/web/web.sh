#!/usr/bin/env bash
# What ./web does, as functions (source it): the libraries the browser build links (Bullet and
# SDL2, from Debian's source packages) built once for WebAssembly into a prefix under the web
# cache, the npm packages of the page and its test, the page assembled, its sizes.
#
# The source packages come through a source list of our own under the cache: the machine's apt
# configuration (its lists, its caches, its sources) is only read, never written.

MB_WEB_CACHE="${MB_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morphbot-web}"
MB_WEB_PREFIX="$MB_WEB_CACHE/prefix"

# Turns the machine's binary package entries (deb822 .sources files and one-line lists) into
# source entries with the same addresses, suites, components and keys.
mb_web_source_list() {
    local out="$1" f
    : >"$out"
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" ]] || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
        printf '\n' >>"$out"
    done
    local list
    list="$(dirname "$out")/sources.list"
    : >"$list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$f" ]] || continue
        sed -n -e 's/^deb\(\s\)/deb-src\1/p' "$f" >>"$list"
    done
}

# apt-get against the private lists and caches.
mb_web_apt() {
    local apt="$MB_WEB_CACHE/apt"
    apt-get -q -o Dir::Etc::SourceParts="$apt/sources.list.d" -o Dir::Etc::SourceList="$apt/sources.list" \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" "$@"
}

# Fetches and unpacks the source package $1 into $MB_WEB_CACHE/src/$1; prints the folder.
mb_web_fetch_source() {
    local pkg="$1" src="$MB_WEB_CACHE/src"
    local dir
    dir="$(find "$src" -maxdepth 1 -type d -name "$pkg-*" 2>/dev/null | head -n 1)"
    if [[ -n "$dir" ]]; then
        printf '%s\n' "$dir"
        return 0
    fi
    local apt="$MB_WEB_CACHE/apt"
    if [[ ! -d "$apt/lists/partial" ]]; then
        mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
        mb_web_source_list "$apt/sources.list.d/machine.sources"
        mb_web_apt update >&2 || return 1
    fi
    local dl="$MB_WEB_CACHE/download/$pkg"
    rm -rf "$dl" && mkdir -p "$dl" "$src"
    # apt checks each file against the signed index's hashes; dpkg-source checks them again.
    (cd "$dl" && mb_web_apt source --download-only "$pkg" >&2) || return 1
    local dsc
    dsc="$(ls "$dl"/*.dsc | head -n 1)"
    (cd "$src" && dpkg-source --no-copy -x "$dsc" >&2) || return 1
    rm -rf "$dl"
    find "$src" -maxdepth 1 -type d -name "$pkg-*" | head -n 1
}

# One library's Debian source built with Emscripten's CMake and installed into the prefix:
#   mb_web_build_library NAME SOURCE-PACKAGE WORK-FOLDER "WHAT IT TAKES" CMAKE-OPTION...
mb_web_build_library() {
    local name="$1" package="$2" build="$MB_WEB_CACHE/work/$3" takes="$4" dir
    shift 4
    dir="$(mb_web_fetch_source "$package")" || return 1
    mb_say "building $name for WebAssembly ($takes)"
    rm -rf "$build"
    emcmake cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$MB_WEB_PREFIX" \
        "$@" >"$build.log" 2>&1 &&
        cmake --build "$build" -j"${MB_JOBS:-4}" >>"$build.log" 2>&1 &&
        cmake --install "$build" >>"$build.log" 2>&1 || {
        mb_say "$name's build failed; its log: $build.log"
        return 1
    }
    rm -rf "$build"
}

mb_web_build_bullet() {
    mb_web_build_library Bullet bullet bullet "about a minute, once" \
        -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
        -DBUILD_BULLET3=OFF -DUSE_DOUBLE_PRECISION=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
}

mb_web_build_sdl2() {
    mb_web_build_library SDL2 libsdl2 sdl2 "about five minutes, once: each feature check is a compiler run" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}

# The header-only libraries are Debian's own (nlohmann-json3-dev, libstb-dev): linked into the
# prefix, since /usr/include as a whole would put the desktop's C library before the browser's.
mb_web_headers() {
    mkdir -p "$MB_WEB_PREFIX/include"
    ln -sfn /usr/include/nlohmann "$MB_WEB_PREFIX/include/nlohmann"
    ln -sfn /usr/include/stb "$MB_WEB_PREFIX/include/stb"
}

# Builds what is not in the prefix yet. A stamp per library marks a finished install.
mb_web_deps() {
    mkdir -p "$MB_WEB_PREFIX" "$MB_WEB_CACHE/work"
    mb_web_headers
    if [[ ! -f "$MB_WEB_PREFIX/.bullet-done" ]]; then
        mb_web_build_bullet && touch "$MB_WEB_PREFIX/.bullet-done" || return 1
    fi
    if [[ ! -f "$MB_WEB_PREFIX/.sdl2-done" ]]; then
        mb_web_build_sdl2 && touch "$MB_WEB_PREFIX/.sdl2-done" || return 1
    fi
}

# The npm packages of tools/web/package-lock.json into the cache: `npm ci` installs exactly the
# locked versions and refuses any file whose hash is not the lockfile's; their install scripts
# never run.
mb_web_npm() {
    local npm="$MB_WEB_CACHE/npm" web="$MB_ROOT/tools/web"
    if [[ -d "$npm/node_modules" ]] && cmp -s "$web/package-lock.json" "$npm/package-lock.json"; then
        return 0
    fi
    mb_say "fetching the npm packages of tools/web/package-lock.json"
    rm -rf "$npm" && mkdir -p "$npm"
    cp "$web/package.json" "$web/package-lock.json" "$npm/"
    (cd "$npm" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2) || {
        rm -rf "$npm"
        return 1
    }
}

# The page's files beside the program: the navigation library, index.html.
mb_web_assemble() {
    local out="$MB_ROOT/$1" recast="$MB_WEB_CACHE/npm/node_modules/@recast-navigation/wasm/dist"
    cp "$recast/recast-navigation.wasm.js" "$recast/recast-navigation.wasm.wasm" "$out/"
    ln -sfn morphbot.html "$out/index.html"
}

# The test page: the same program with the playtest scripts (tests/**/*.script, and the
# benchmark's bench/web/*.script under bench/) in a second data package, on a data folder in
# memory: it runs the script its address names headless (test.html?script=gameplay/level_setup.script),
# or the game in the page with its console open to the test (test.html?play). Only ./web --test makes it; ./web removes it again, so
# that the page it serves runs no script from an address.
mb_web_test_page() {
    local out="$MB_ROOT/$1" stage="$MB_ROOT/$1/test-scripts"
    rm -rf "$stage" && mkdir -p "$stage"
    (cd "$MB_ROOT/tests" && find . -name '*.script' -exec cp --parents {} "$stage/" \;)
    mkdir -p "$stage/bench" && cp "$MB_ROOT"/bench/web/*.script "$stage/bench/"
    (cd "$out" && python3 /usr/share/emscripten/tools/file_packager.py tests.data --preload "test-scripts@/tests" \
        --js-output=tests.data.js >/dev/null 2>&1) || return 1
    rm -rf "$stage"
    local page='<script>
  // The test page, on a data folder in memory: a script named in the address, run headless
  // (test.html?script=NAME), or the game as a player has it (test.html?play), which the test
  // asks through the game console what the page did (Module.morphbotConsole("print PATH")).
  Module.morphbotTestPage = true;
  Module.morphbotConsole = function (line) { return Module.ccall("morphbot_console", "string", ["string"], [line]); };
  // When the program started and ended, for the benchmark (tools/web/browser_bench.js).
  Module.onRuntimeInitialized = function () { Module.mainStarted = performance.now(); };
  Module.postRun = [function () { Module.mainEnded = performance.now(); }];
  (function () {
    var query = new URLSearchParams(location.search);
    if (query.has("play")) {
      Module.arguments = ["--data-dir", "/scratch"];
      return;
    }
    var script = query.get("script") || "";
    if (!/^[A-Za-z0-9_][A-Za-z0-9_\/.-]*\.script$/.test(script) || script.indexOf("..") >= 0) {
      Module.arguments = ["--help"];
      return;
    }
    Module.arguments = ["--headless", "--script", "/tests/" + script, "--data-dir", "/scratch"];
  })();
</script>
<script src="tests.data.js"></script>'
    awk -v page="$page" '/<script async type="text\/javascript" src="morphbot.js"><\/script>/ { print page } { print }' \
        "$out/morphbot.html" >"$out/test.html"
    grep -q 'tests.data.js' "$out/test.html"
}

mb_web_no_test_page() {
    rm -f "$MB_ROOT/$1/test.html" "$MB_ROOT/$1/tests.data" "$MB_ROOT/$1/tests.data.js"
}

# What the page downloads, as it is and compressed with gzip.
mb_web_sizes() {
    local out="$MB_ROOT/$1" f raw gz total=0 totalGz=0
    printf 'web: %-28s %10s %10s\n' "file" "bytes" "gzipped"
    for f in morphbot.wasm morphbot.data morphbot.js morphbot.html recast-navigation.wasm.wasm recast-navigation.wasm.js; do
        raw=$(stat -c %s "$out/$f")
        gz=$(gzip -9 -c "$out/$f" | wc -c)
        total=$((total + raw))
        totalGz=$((totalGz + gz))
        printf 'web: %-28s %10d %10d\n' "$f" "$raw" "$gz"
    done
    awk -v raw="$total" -v gz="$totalGz" 'BEGIN {
        printf "web: %-28s %10d %10d (%.1f MB compressed; the target is under 15 MB)\n", "all", raw, gz, gz / 1e6 }'
}
