#!/usr/bin/env bash
# The main job on the bundled sample data: makes the sample grid model as a PZF file in
# <build>/sample/ and runs Yarro there without a display on the command file
# tools/sample/sample.jnl (open the grid, select its model, first state and node scalar, turn
# the view, save a picture of the active viewport, export the model and its fringe as PZFx), then
# has YarroViewer take a snapshot of that PZFx, also without a display. Prints the programs' lines
# and where the pictures, the PZFx file and Yarro's journal are. The exit status is the first
# program's that failed.
set -uo pipefail
TREE=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${1:-build}" && pwd)
SAMPLE_DIR="$BUILD_DIR/sample"
mkdir -p "$SAMPLE_DIR"
cd "$SAMPLE_DIR"
rm -f grid.gif grid.pzfx grid-viewer.jpg Yarro.jnl
"$BUILD_DIR/tools/pzfgrid" -n 10 -s 3 --displacement grid.pzf || exit 1
echo "Running Yarro in $SAMPLE_DIR on $TREE/tools/sample/sample.jnl:"
# No display: Yarro runs on Qt's off-screen platform and draws into EGL pbuffers.
# Its message lines (standard output) and error lines (standard error) are shown in order.
env -u DISPLAY -u WAYLAND_DISPLAY "$BUILD_DIR/postprocessor/yarro" \
  -command-file="$TREE/tools/sample/sample.jnl" -forced-exit 2>&1 | tee yarro-output.txt
status=${PIPESTATUS[0]}
echo
viewer_status=1
if [ -f grid.pzfx ]; then
  echo "Running YarroViewer on $SAMPLE_DIR/grid.pzfx for a snapshot:"
  env -u DISPLAY -u WAYLAND_DISPLAY "$BUILD_DIR/viewer/yarroviewer" -snapshot grid-viewer.jpg w1024 h768 grid.pzfx 2>&1 |
    tee viewer-output.txt
  viewer_status=${PIPESTATUS[0]}
  echo
fi
report() {   # what, file
  if [ -f "$2" ]; then echo "$1: $SAMPLE_DIR/$2"; else echo "$1: not written ($SAMPLE_DIR/$2)"; fi
}
report "Yarro's picture" grid.gif
report "PZFx export" grid.pzfx
report "YarroViewer's picture" grid-viewer.jpg
echo "Journal: $SAMPLE_DIR/Yarro.jnl"
echo "Yarro's exit status: $status; YarroViewer's: $viewer_status"
[ "$status" -ne 0 ] && exit "$status"
exit "$viewer_status"
