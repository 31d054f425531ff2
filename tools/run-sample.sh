#!/usr/bin/env bash
# The main job on the bundled sample data: makes the sample grid model as a PZF file in
# <build>/sample/ and runs Yarro there without a display on the command file
# tools/sample/sample.jnl (open the grid, select its model, first state and node scalar, turn
# the view, save a picture of the active viewport), printing
# Yarro's lines and where the picture and Yarro's journal are. The exit status is Yarro's.
set -uo pipefail
TREE=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${1:-build}" && pwd)
SAMPLE_DIR="$BUILD_DIR/sample"
mkdir -p "$SAMPLE_DIR"
cd "$SAMPLE_DIR"
rm -f grid.gif Yarro.jnl
"$BUILD_DIR/tools/pzfgrid" -n 10 -s 3 --displacement grid.pzf || exit 1
echo "Running Yarro in $SAMPLE_DIR on $TREE/tools/sample/sample.jnl:"
# No display: Yarro runs on Qt's off-screen platform and draws into EGL pbuffers.
# Its message lines (standard output) and error lines (standard error) are shown in order.
env -u DISPLAY -u WAYLAND_DISPLAY "$BUILD_DIR/postprocessor/yarro" \
  -command-file="$TREE/tools/sample/sample.jnl" -forced-exit 2>&1 | tee yarro-output.txt
status=${PIPESTATUS[0]}
echo
if [ -f grid.gif ]; then
  echo "Picture: $SAMPLE_DIR/grid.gif"
else
  echo "No picture was written ($SAMPLE_DIR/grid.gif)."
fi
echo "Journal: $SAMPLE_DIR/Yarro.jnl"
echo "Yarro's exit status: $status"
exit $status
