#!/usr/bin/env bash
# The soak (bench/soak.cpp) under AddressSanitizer and UndefinedBehaviorSanitizer, for their
# reports only: the sanitizers' quarantine and shadow memory dominate its memory figures. Not a
# step of ./test (30 minutes of game time take far longer under the sanitizers).
#   tools/soak_asan.sh [bench_soak's options]    e.g. --minutes 30
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$MB_ROOT"
mb_install_packages
# In the sanitizer test build, with the benchmarks switched on for this build only (./test's
# next configure switches them off again; the objects are the same, so nothing else rebuilds).
cmake -S "$MB_ROOT" --preset build-asan -DMORPHBOT_BENCH=ON >/dev/null
cmake --build "$MB_ROOT/build-asan" --target bench_soak
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$MB_ROOT/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$MB_ROOT/build-asan/bench/bench_soak" "$@"
