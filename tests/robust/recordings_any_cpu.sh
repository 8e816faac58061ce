# Every real recording, replayed by build/raycaster-replay as a user runs it,
# writes its kept trace and lines (64-bit FNV-1a of both, as
# tests/recordings/traces.txt has them) on this processor's code path of the
# C library and on the one an older processor without AVX or FMA takes:
# nothing the run computes follows the processor.
set -euo pipefail
replay="$RAYCASTER_BUILD/raycaster-replay"
no_fma="glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4,-AVX"
failed=()
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The hash of tests/support/hash_list.hpp, whose offset (1469598103934665603)
# the kept hashes were made with.
fnv1a() {
  python3 -c '
import sys
h = 1469598103934665603
for b in sys.stdin.buffer.read():
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
print("%016x" % h)'
}

checked=0
while read -r name kept map; do
  case "$name" in ''|'#'*) continue ;; esac
  level=()
  [ -n "$map" ] && level=(--level "$map")
  for tunables in "" "$no_fma"; do
    rm -f "$work/trace"
    status=0
    GLIBC_TUNABLES="$tunables" "$replay" "${level[@]}" --trace "$work/trace" "tests/recordings/$name" \
      >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" != 0 ]; then
      failed+=("$name (GLIBC_TUNABLES=$tunables): exit $status: $(cat "$work/err")")
      continue
    fi
    got="$(cat "$work/trace" "$work/out" | fnv1a)"
    [ "$got" = "$kept" ] || failed+=("$name (GLIBC_TUNABLES=$tunables): hash $got, kept $kept")
    checked=$((checked + 1))
  done
done <tests/recordings/traces.txt
[ "$checked" -ge 8 ] || failed+=("only $checked replays checked")
if [ "${#failed[@]}" != 0 ]; then
  printf 'FAIL: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "recordings_any_cpu: $checked replays, each to its kept hash on both code paths"
