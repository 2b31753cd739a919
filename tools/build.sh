#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds Clavenote, then either starts it
# ("run") or runs every test ("test").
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
  fonts-liberation2 fonts-dejavu-core fonts-oflb-euterpe
  poppler-utils
)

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

launcher=()
if command -v ccache >/dev/null; then
  # Several checkouts of the project share one compiler cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$top")}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build "$build" --parallel

case "$mode" in
  run)
    exec "$build/bin/clavenote"
    ;;
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
