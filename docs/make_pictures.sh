#!/usr/bin/env bash
# Draws the README's pictures with the real replay tool from the scripts and
# levels beside them:
#   docs/make_pictures.sh [BUILD [OUT]]   (default: build/ and docs/)
#   keep.png     levels/keep.tmx, docs/keep.script: the first frame (--frames)
#   view.png     the built-in level, docs/view.script: the first frame (--frames)
#   minimap.png  docs/minimap.script: the window's picture of its last frame (--window)
# A test draws them into a folder of its own and compares every pixel with
# the committed ones, so a picture the programs no longer draw fails it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$(mkdir -p "${2:-$root/docs}" && cd "${2:-$root/docs}" && pwd)"
tool="$build/raycaster-replay"
[ -x "$tool" ] || { echo "make_pictures: $tool: no replay tool (build it first)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$root"

# draw NAME KIND FRAME [ARGUMENT...]: DIR/frame-FRAME.png of a run into OUT/NAME.png
draw() {
  local name="$1" kind="$2" frame="$3"
  shift 3
  "$tool" "$@" "--$kind" "$work/$name" "docs/$name.script" >/dev/null
  cp "$work/$name/frame-$frame.png" "$out/$name.png"
}
draw keep frames 000001 --level levels/keep.tmx
draw view frames 000001
draw minimap window 000002
echo "make_pictures: keep.png, view.png and minimap.png in $out"
