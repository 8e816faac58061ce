# Long randomized replay runs: generated scripts of held keys, awkward frame
# times, poses in and around the map, spawns of every entity type, gun, floor
# and cell changes. Every run must end with status 0 and nothing on standard
# error, its trace strict JSON line by line, and only the game's own lines on
# standard output.
#
# In a sanitized build tree: four runs of 25,000 frames. Otherwise: one run of
# 100,000 frames whose peak memory may be at most 1 MiB above its peak after
# 1,000 frames. (Under AddressSanitizer every freed block waits in the
# quarantine, so there the peak grows with every allocation ever made; it is
# reported, not bounded.)
#
# The seed is printed; RAYCASTER_ROBUST_SEED=N repeats a run exactly.
set -euo pipefail
: "${RAYCASTER_BUILD:?set RAYCASTER_BUILD to the build tree}"
here="$(cd "$(dirname "$0")" && pwd)"
seed="${RAYCASTER_ROBUST_SEED:-20251222}"
gen="$RAYCASTER_BUILD/robust-script-gen"
replay="$RAYCASTER_BUILD/raycaster-replay"
checker="$RAYCASTER_BUILD/robust-trace-check"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/assets"
cp assets/missing.png "$work/assets/"

if grep -q '^RAYCASTER_SANITIZE:BOOL=ON' "$RAYCASTER_BUILD/CMakeCache.txt"; then
  runs=4 frames=25000 bound=()
else
  runs=1 frames=100000 bound=(--max-growth-kib 1024)
fi
cores="$(nproc)"
parallel=$(( cores < runs ? cores : runs ))
echo "seed $seed: $runs run(s) of $frames frames, $parallel at a time"

run_one() {
  local i="$1" s=$(( seed + $1 ))
  "$gen" "$s" "$frames" >"$work/$i.script"
  python3 "$here/run_checked.py" --replay "$replay" --checker "$checker" --script "$work/$i.script" --frames "$frames" \
    --cwd "$work" --label "seed $s" --mem-at 1000 --timeout 1500 "${bound[@]}" \
    >"$work/$i.json" 2>"$work/$i.err"
}

start=$(date +%s)
for (( i = 0; i < runs; i++ )); do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  ( if run_one "$i"; then echo 0; else echo 1; fi >"$work/$i.status" ) &
done
wait

failed=0 total=0
for (( i = 0; i < runs; i++ )); do
  cat "$work/$i.json"
  total=$(( total + $(python3 -c 'import json,sys; print(json.load(sys.stdin)["frames"])' <"$work/$i.json" || echo 0) ))
  if [ "$(cat "$work/$i.status")" != 0 ]; then
    failed=1
    cat "$work/$i.err" >&2
    s=$(( seed + i ))
    echo "FAIL: seed $s. To repeat: $gen $s $frames >run.script &&" \
         "$replay --trace trace.jsonl run.script (from a folder holding assets/missing.png)," \
         "or RAYCASTER_ROBUST_SEED=$seed for this whole test" >&2
  fi
done
elapsed=$(( $(date +%s) - start ))
echo "$total frames in $elapsed s"
[ "$failed" = 0 ] || exit 1
echo "ok"
