# What the level tests share: a scratch folder, one-line failures, and the
# Tiled editor run without a display.
set -euo pipefail
: "${RAYCASTER_BUILD:?set RAYCASTER_BUILD to the build tree}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v tiled >/dev/null || fail "the Tiled editor is not installed (scripts/setup installs it)"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$WORK/runtime"
