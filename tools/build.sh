#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs (Debian 12), builds Clavenote, then either starts it
# ("run"), runs every test ("test": the suite, the suite again with sanitizers, and
# the fuzz harnesses for a bounded time) or runs the suite only ("unit").
set -euo pipefail
mode=${1:-run}
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVENOTE_BUILD_DIR:-$top/build}

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev
  libfluidsynth-dev libasound2-dev fluid-soundfont-gm abcmidi
  libgtest-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-oflb-euterpe lilypond-fonts
  poppler-utils lilypond
  clang libclang-rt-14-dev
  librtmidi-dev librtaudio-dev jackd2 fluidsynth
  desktop-file-utils appstream dpkg-dev lintian file groff-base pulseaudio pulseaudio-utils timgm6mb-soundfont
  ccache mold
)

# The time each phase took, printed at the end.
phases=()
phase_started=$SECONDS
end_phase() {  # name
  phases+=("$(printf '%-22s %5d s' "$1:" $((SECONDS - phase_started)))")
  phase_started=$SECONDS
}
print_phases() {
  echo "Time by phase:"
  printf '  %s\n' "${phases[@]}"
  printf '  %-22s %5d s\n' "total:" "$SECONDS"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
end_phase packages
# The phases are printed at the end, also when one of them fails.
[ "$mode" = run ] || trap print_phases EXIT

launcher=()
if command -v ccache >/dev/null; then
  # Several checkouts of the project share one compiler cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$top")}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Files built with the precompiled Qt headers are cached too.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build "$build" --parallel
end_phase build

case "$mode" in
  run)
    exec "$build/bin/clavenote"
    ;;
  test)
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
    end_phase tests

    # The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer:
    # a report ends the test that met it with an error, and the run fails.
    asan=${CLAVENOTE_ASAN_BUILD_DIR:-$top/build-asan}
    cmake -S "$top" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAVENOTE_SANITIZE=ON \
      -DCLAVENOTE_BENCH=OFF "${launcher[@]}"
    cmake --build "$asan" --parallel
    end_phase "sanitizer build"
    (cd "$asan" &&
      ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1" \
      LSAN_OPTIONS="suppressions=$top/tools/sanitizer_suppressions.txt:print_suppressions=0" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
    end_phase "sanitizer tests"

    # libFuzzer harnesses (clang), each for a bounded time.
    fuzz=${CLAVENOTE_FUZZ_BUILD_DIR:-$top/build-fuzz}
    CXX=clang++ CC=clang cmake -S "$top" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCLAVENOTE_FUZZ=ON "${launcher[@]}"
    cmake --build "$fuzz" --parallel
    end_phase "fuzz build"
    "$top/tools/run_fuzz.sh" "$fuzz" "${CLAVENOTE_FUZZ_SECONDS:-60}"
    end_phase fuzzing
    ;;
  unit)
    # The normal build's tests only, for work in progress.
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
    end_phase tests
    ;;
  *)
    echo "usage: $0 [run|test|unit]" >&2
    exit 2
    ;;
esac
