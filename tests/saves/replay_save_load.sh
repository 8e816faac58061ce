# A saved game through the replay tool, as the README shows it: a script
# that saves at frame 300 and runs on to 600, and the rest of the same
# script run from that save with --load, give the same trace lines from
# frame 301 on, with every kernel set, on the built-in level, on
# levels/keep.tmx and on the episode's first level (its doors opened by the
# use key and saved half open or waiting). The save itself holds what the test put there: the
# cells the script changed, the player where the trace had it at frame 300,
# the frame counter and the floors toggle.
source "$(dirname "$0")/../window/lib.sh"
REPLAY="$RAYCASTER_BUILD/raycaster-replay"

# The script: walks, turns, strafes, shoots, toggles the map and the floors,
# changes two cells; the save comes before frame line 301.
python3 - "$WORK" <<'PY'
import sys
work = sys.argv[1]
whole, rest = [], []
for i in range(1, 601):
    cmds = []
    if i == 100: cmds.append("cell 5 5 -1")
    if i == 150: cmds.append("cell 6 6 7")
    if i == 200: cmds.append("floors off")
    if i == 400: cmds.append("floors on")
    keys = []
    if i % 7 < 4: keys.append("W")
    if 120 < i < 180: keys.append("A")
    if 320 < i < 360: keys.append("D")
    if i % 50 == 10: keys.append("SPACE")
    if i % 90 == 5: keys.append("RIGHT_ALT")
    if i % 60 == 30: keys.append("E")
    # (No turn before the save: in the episode's level the walk east meets
    # its first door, which the use key opens and closes again.)
    frame = "frame 0.016666668 " + " ".join(keys) + (" turn=0.013" if i % 3 == 0 and i > 300 else "")
    if i == 301: whole.append("save " + work + "/at300.save")
    whole += cmds + [frame]
    if i > 300: rest += cmds + [frame]
open(work + "/whole.script", "w").write("\n".join(whole) + "\n")
open(work + "/rest.script", "w").write("\n".join(rest) + "\n")
PY

# keep.tmx's width, from its map line: cell (x, y) is index y * width + x.
KEEP_WIDTH="$(grep -o '<map [^>]* width="[0-9]*"' levels/keep.tmx | grep -o 'width="[0-9]*"' | grep -o '[0-9]*')"
GATE_WIDTH="$(grep -o '<map [^>]* width="[0-9]*"' levels/episode/1-gate.tmx | grep -o 'width="[0-9]*"' | grep -o '[0-9]*')"
# NAME | LEVEL OPTION | INDEX OF CELL (5, 5) | OF CELL (6, 6) | the save's level: builtin, or its path
cases=(
  "builtin||155|186|builtin"
  "keep|--level levels/keep.tmx|$((5 * KEEP_WIDTH + 5))|$((6 * KEEP_WIDTH + 6))|levels/keep.tmx"
  "gate|--level levels/episode/1-gate.tmx|$((5 * GATE_WIDTH + 5))|$((6 * GATE_WIDTH + 6))|levels/episode/1-gate.tmx"
)

for case in "${cases[@]}"; do
  IFS='|' read -r name level c55 c66 level_line <<<"$case"
  for kernels in portable avx2 avx512; do
    rm -f "$WORK/at300.save"
    # shellcheck disable=SC2086
    "$REPLAY" --kernels "$kernels" $level --trace "$WORK/whole.trace" "$WORK/whole.script" >"$WORK/whole.out" ||
      fail "$name/$kernels: the whole script failed"
    grep -q -x -F "Saved $WORK/at300.save" "$WORK/whole.out" || fail "$name/$kernels: no 'Saved' line"
    "$REPLAY" --kernels "$kernels" --load "$WORK/at300.save" --trace "$WORK/rest.trace" "$WORK/rest.script" \
      >"$WORK/rest.out" || fail "$name/$kernels: the run from the save failed"
    grep -q -x -F "Loaded $WORK/at300.save" "$WORK/rest.out" || fail "$name/$kernels: no 'Loaded' line"
    [ "$(wc -l <"$WORK/rest.trace")" = 300 ] || fail "$name/$kernels: the run from the save has not 300 frames"
    tail -n 300 "$WORK/whole.trace" | cmp -s - "$WORK/rest.trace" ||
      fail "$name/$kernels: the traces differ from frame 301 on"
    # What the save holds, against what the test knows.
    python3 - "$WORK" "$c55" "$c66" "$level_line" <<'PY' || fail "$name/$kernels: the save does not hold the run"
import json, sys
work, c55, c66, level_line = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
lines = open(work + "/at300.save").read().split("\n")
assert lines[0] == "raycaster save" and lines[1] == "version 1", lines[:2]
fields = {}
for l in lines:
    k, _, v = l.partition(" ")
    fields.setdefault(k, v)
if level_line == "builtin":
    assert fields["level"] == "builtin", fields["level"]
else:
    assert fields["level"].endswith(" " + level_line), fields["level"]
assert fields["time"] == "300" and fields["draw_floor_and_ceiling"] == "0", (fields["time"],)
cells = [l for l in lines if l.startswith("cell ")]
assert "cell %d -1" % c55 in cells and "cell %d 7" % c66 in cells, cells
at300 = json.loads(open(work + "/whole.trace").read().split("\n")[299])
assert at300["frame"] == 300
x, y = (float.fromhex(v) for v in fields["player.pos"].split())
assert [x, y] == at300["player"]["pos"], ([x, y], at300["player"]["pos"])
# The trace writes a float as its shortest text: within half a float's step.
dir_ = float.fromhex(fields["player.dir"])
assert abs(dir_ - at300["player"]["dir"]) <= abs(dir_) * 2**-24, (dir_, at300["player"]["dir"])
PY
    # In the episode's level the first door, at (6, 2), stood wide open at
    # the save, waiting to close, as the trace has it at frame 300.
    if [ "$name" = gate ]; then
      python3 - "$WORK" <<'PY' || fail "$name/$kernels: the save does not hold the door as it stood"
import json, sys
work = sys.argv[1]
door = [l.split() for l in open(work + "/at300.save") if l.startswith("door ")][0]
at300 = json.loads(open(work + "/whole.trace").read().splitlines()[299])["doors"][0]
assert door[1:4] == ["6", "2", "2"] and at300["cell"] == [6, 2] and at300["phase"] == 2, (door, at300)
assert float.fromhex(door[4]) == at300["open"] == 1 and float.fromhex(door[5]) == at300["wait"] > 0, (door, at300)
PY
    fi
  done
done
# A save is an output: one that would replace an input, or that the run
# cannot use, is refused before anything runs, in one line, status 2.
# NAME | ARGUMENTS | THE SCRIPT'S SAVE LINE | THE LINE
printf 'frame 0.016666668\n' >"$WORK/one.script"
cp -r levels/keep.tmx levels/textures.tsx levels/textures "$WORK/"
cases=(
  "the script itself||save $WORK/bad.script|$WORK/bad.script: is the script"
  "a file of the level|--level $WORK/keep.tmx|save $WORK/keep.tmx|$WORK/keep.tmx: is a file of the level; the save would replace it"
  "the save it loads|--load $WORK/at300.save|save $WORK/at300.save|$WORK/at300.save: is the save the run loads"
  "the trace|--trace $WORK/t.jsonl|save $WORK/t.jsonl|$WORK/t.jsonl: named both as a save and as the trace"
  "a level and a save|--level levels/keep.tmx --load $WORK/at300.save||raycaster-replay: a save names its own level; leave --level out"
  "a save of nothing|--load $WORK/one.script||$WORK/one.script: not a save of this game"
)
touch "$WORK/t.jsonl"
for case in "${cases[@]}"; do
  IFS='|' read -r name args save line <<<"$case"
  { [ -z "$save" ] || echo "$save"; echo "frame 0.016666668"; } >"$WORK/bad.script"
  cp "$WORK/at300.save" "$WORK/at300.kept"
  status=0
  # shellcheck disable=SC2086
  "$REPLAY" $args "$WORK/bad.script" >"$WORK/bad.out" 2>"$WORK/bad.err" || status=$?
  [ "$status" = 2 ] || fail "$name: exit status $status"
  [ "$(wc -l <"$WORK/bad.err")" = 1 ] && grep -q -F "$line" "$WORK/bad.err" || fail "$name: said $(cat "$WORK/bad.err")"
  cmp -s "$WORK/at300.save" "$WORK/at300.kept" && cmp -s levels/keep.tmx "$WORK/keep.tmx" ||
    fail "$name: an input was written"
done
echo "ok"
