#!/usr/bin/env bash
# The main job on the bundled sample data. The programs do not exist yet, so for now
# this reports what the build produced (the library, the test programs and the benchmarks)
# and writes the sample grid model as a PZF file, which it reads back and dumps.
set -euo pipefail
BUILD_DIR=${1:-build}
echo "Built in $BUILD_DIR:"
for f in "$BUILD_DIR"/API/libtrovik.a "$BUILD_DIR"/platform/libplatform.a "$BUILD_DIR"/tests/test_* "$BUILD_DIR"/bench/bench_*; do
  case "$f" in *.cmake) continue ;; esac
  [ -f "$f" ] && printf '  %-32s %10d bytes\n' "${f#"$BUILD_DIR"/}" "$(stat -c %s "$f")"
done
# The sample model: a small grid with three states, written by pzfgrid and read back. Until a
# program opens PZF files, the file's dump is what this shows of it.
if [ -x "$BUILD_DIR/tools/pzfgrid" ]; then
  echo
  "$BUILD_DIR/tools/pzfgrid" -n 10 -s 3 --displacement --dump "$BUILD_DIR/sample_grid.pzf"
fi
echo "Run the tests with: ./setup.sh --test"
