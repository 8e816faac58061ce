#!/usr/bin/env bash
# Fuzzes the replay script reader (or the level or the settings reader) for a
# bounded time, each input within 512 MB of memory:
#   tests/fuzz/run.sh FUZZ_BUILD_TREE [SECONDS] [script|level|settings]
# The seed corpus (tests/fuzz/corpus, our own scripts; tests/fuzz/level_corpus,
# our own maps; tests/fuzz/settings_corpus, settings files, some nested deep)
# is copied to a working corpus in the build tree, so what the
# fuzzer finds never lands in the source tree. A failing input is kept as
# FUZZ_BUILD_TREE/fuzz-artifacts-TARGET/crash-* (or leak-*, timeout-*) and the
# run fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tree="${1:?usage: tests/fuzz/run.sh FUZZ_BUILD_TREE [SECONDS] [script|level|settings]}"
seconds="${2:-60}"
which="${3:-script}"
case "$which" in
  script) seeds="$root/tests/fuzz/corpus"; dict="$root/tests/fuzz/script.dict"; suffix="" ;;
  level) seeds="$root/tests/fuzz/level_corpus"; dict="$root/tests/fuzz/level.dict"; suffix="-level" ;;
  settings) seeds="$root/tests/fuzz/settings_corpus"; dict="$root/tests/fuzz/settings.dict"; suffix="-settings" ;;
  *) echo "usage: tests/fuzz/run.sh FUZZ_BUILD_TREE [SECONDS] [script|level|settings]" >&2; exit 2 ;;
esac
tree="$(cd "$tree" && pwd)"
target="$tree/raycaster-fuzz-$which"
work="$tree/fuzz-corpus$suffix"
artifacts="$tree/fuzz-artifacts$suffix"
rm -rf "$work" "$artifacts"
mkdir -p "$work" "$artifacts"
cp "$seeds"/* "$work/"

# Run from the source root: the game reads assets/missing.png from there.
cd "$root"
status=0
"$target" -max_total_time="$seconds" -max_len=4096 -timeout=30 -rss_limit_mb=512 \
  -dict="$dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$work" >"$tree/fuzz$suffix.log" 2>&1 || status=$?
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$tree/fuzz$suffix.log" || true
if [ "$status" != 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
  tail -n 60 "$tree/fuzz$suffix.log" >&2
  echo "FAIL: the fuzzer found a fault (status $status); inputs kept in $artifacts" >&2
  exit 1
fi
echo "fuzz ($which): no fault in $seconds s; corpus now $(ls "$work" | wc -l) inputs"
