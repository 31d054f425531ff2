#!/usr/bin/env bash
# Sets up a Debian 12 machine for this project and builds it.
#   ./setup.sh          install missing packages, configure and build
#   ./setup.sh --run    the same (building only what the main job runs: the two programs and the
#                       sample grid writer), then run the main job on a sample grid model
#   ./setup.sh --test   the same, then run every test (BENCH=OFF: without building the benchmarks)
#   ./setup.sh --packages  only install the missing packages
# Installing is idempotent: when every package is present, apt is not touched.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  # toolchain, tests, benchmarks
  g++ cmake ninja-build pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
  # independent numeric references of the results computations (numpy on the system Python)
  python3-numpy
  # libraries the library and the programs link
  zlib1g-dev libbz2-dev bzip2 libjpeg-dev libtinyxml-dev libblas-dev libzip-dev
  # the authentication code of stored AES zip entries (the libcrypto libzip uses itself)
  libssl-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  # the library's parallel loops
  libtbb-dev
  # OpenGL 1.x through EGL on Mesa (llvmpipe when there is no GPU)
  libgl-dev libegl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  # the programs' windows, the 3D mouse, tests under a virtual display, XML checks
  qt6-base-dev libqt6opengl6-dev qt6-svg-dev libspnav-dev xvfb xauth libx11-dev libxml2-utils
  # the icon theme of the viewer's common actions (open, save, copy, zoom, play ...)
  adwaita-icon-theme
  # lrelease for the small translation the tests build
  qt6-l10n-tools
  # the viewer's idle processing asks GLib's main loop (Qt's event loop) for pending events
  libglib2.0-dev
  # numbers are always read and written in the "C" notation; the tests prove it under another locale
  locales
  # independent readers of the image files the library writes (round-trip tests, benchmark)
  netpbm ghostscript gifsicle libjpeg-turbo-progs
  # AVI films read back and decoded by an independent reader (round-trip tests)
  ffmpeg
  # the layer check of the include lines (tools/check-layers.py) and its test
  python3
  # the style of the changed lines (tools/check-style.sh: git clang-format)
  clang-format git
  # independent zip readers and writers (archive round-trip tests; zip and unzip edit and list the
  # entries of exported files in the viewer's tests)
  p7zip-full zip unzip
  # the sanitizer build with clang and the fuzz targets (libFuzzer)
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --packages: only make sure the packages are there (CI checks the include layers before building).
[ "${1:-}" = --packages ] && exit 0

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
# BENCH=OFF leaves the benchmarks out (CI: they are timed by hand, never tested).
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHESKO_BUILD_BENCH="${BENCH:-ON}" >/dev/null
# The main job needs only the two programs and the sample grid writer; the tests need everything.
if [ "${1:-}" = --run ]; then
  cmake --build "$BUILD_DIR" -j "$JOBS" --target yarro yarroviewer pzfgrid
else
  cmake --build "$BUILD_DIR" -j "$JOBS"
fi

case "${1:-}" in
  --run)
    exec tools/run-sample.sh "$BUILD_DIR"
    ;;
  --test)
    cd "$BUILD_DIR"
    # A test that fails is run once more: a few window tests still fail now and then on a loaded
    # machine (their second run shows whether the fault stays); CI's repeat stage shows them.
    exec ctest --output-on-failure -j "$JOBS" --timeout 600 --repeat until-pass:2
    ;;
  "") ;;
  *) echo "usage: $0 [--packages|--run|--test]" >&2; exit 2 ;;
esac
