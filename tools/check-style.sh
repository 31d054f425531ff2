#!/usr/bin/env bash
# Checks that the C++ lines a change touches follow .clang-format, without reformatting the rest
# of the tree: git clang-format looks only at the lines changed since the base.
#   tools/check-style.sh [BASE]
# BASE defaults to STYLE_BASE, else the merge base of HEAD with .ci/style-base (the commit from
# which on every changed line is held to the style). Prints the changes clang-format would make and
# fails when there are any; `git clang-format BASE` makes them.
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-${STYLE_BASE:-$(sed -n 's/^\([0-9a-f]\{7,40\}\).*/\1/p' .ci/style-base | head -n 1)}}
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  echo "check-style: base $base is not in this clone's history (a shallow clone?); nothing checked"
  exit 0
fi
base=$(git merge-base "$base" HEAD)
out=$(git clang-format --quiet --diff --extensions h,hpp,cpp,inc "$base" -- API platform qtglue postprocessor viewer \
  tests bench tools 2>&1) || true
case "$out" in
  "" | "no modified files to format" | "clang-format did not modify any files")
    echo "check-style: the lines changed since ${base:0:10} follow .clang-format"
    ;;
  *)
    printf '%s\n' "$out"
    echo "check-style: the lines above differ from .clang-format; 'git clang-format ${base:0:10}' mends them" >&2
    exit 1
    ;;
esac
