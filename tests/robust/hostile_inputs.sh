# Strangers' levels, settings and scripts, and outputs put over links and
# inputs, through the real programs: each case of tests/robust/hostile_inputs.py
# is played or refused with one line and status 2, under a 512 MiB limit of
# address space (where the build is not sanitized: a sanitizer's shadow
# memory needs more). The large inputs are made in a temporary folder.
set -euo pipefail
: "${RAYCASTER_BUILD:?set RAYCASTER_BUILD to the build tree}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/hostile_inputs.py" "$RAYCASTER_BUILD" "$work"
