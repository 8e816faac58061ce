# Saved games in the real window: F5 saves the run to
# $XDG_DATA_HOME/raycaster/saves/quick.save (its folders made), F9 puts it
# back, each said in a line on standard output. The session is recorded:
# replayed, the recording's frame at the save's frame counter has the player
# exactly where the save holds it; the recording keeps the save beside it
# (REC.saves/SHA256/quick.save, named by a load line), and from the load on it
# replays as the replay tool's run from that save does. Then --load starts
# the game from the save, and a save of another version of its level, or a
# damaged save, is refused in one line with exit status 2.
source "$(dirname "$0")/lib.sh"
export XDG_DATA_HOME="$WORK/data"
SAVE="$XDG_DATA_HOME/raycaster/saves/quick.save"
REPLAY="$RAYCASTER_BUILD/raycaster-replay"
rec="$WORK/session.script"

# Waits up to 10 s for a line of the game's own.
wait_line() {
  for _ in $(seq 100); do
    game_lines | grep -q -x -F "$1" && return 0
    sleep 0.1
  done
  fail "the game did not say '$1'"
}

start_xvfb
start_game . --record "$rec"
sleep 1
xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
press_key w 0.6
sleep 0.5
press_key F5 0.1
wait_line "Saved $SAVE"
press_key w 0.6
press_key a 0.3
sleep 0.5
press_key F9 0.1
wait_line "Loaded $SAVE"
sleep 0.5
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

head -n 1 "$SAVE" | grep -q -x "raycaster save" || fail "quick.save is not a save"
sha="$(sha256sum "$SAVE" | cut -d' ' -f1)"
cmp -s "$SAVE" "$rec.saves/$sha/quick.save" || fail "the recording keeps no copy of the save"
grep -q -x -F "load $(realpath --relative-to="$WORK" "$SAVE") $sha" "$rec" || fail "the recording has no load line"

"$REPLAY" --trace "$WORK/rec.trace" "$rec" >"$WORK/replay.out" || fail "the recording does not replay"
grep -q -x -F "Loaded $(realpath --relative-to="$WORK" "$SAVE")" "$WORK/replay.out" ||
  fail "the replay did not load the save: $(cat "$WORK/replay.out")"
# The frame lines after the load line, as a script of their own.
awk -v sha="$sha" 'found && /^frame /; $1 == "load" && $3 == sha { found = 1 }' "$rec" >"$WORK/rest.script"
"$REPLAY" --load "$SAVE" --trace "$WORK/rest.trace" "$WORK/rest.script" >/dev/null ||
  fail "the replay tool does not run from the save"
python3 - "$WORK" "$SAVE" <<'PY' || fail "the save is not the run"
import json, sys
work, save = sys.argv[1], sys.argv[2]
fields = {}
for l in open(save).read().split("\n"):
    k, _, v = l.partition(" ")
    fields.setdefault(k, v)
saved_at = int(fields["time"])
trace = [json.loads(l) for l in open(work + "/rec.trace")]
rest = [json.loads(l) for l in open(work + "/rest.trace")]
assert saved_at > 0, saved_at
# Saved after frame saved_at: the player stood there then, to the bit.
at = trace[saved_at - 1]
assert at["time"] == saved_at, at["time"]
pos = [float.fromhex(v) for v in fields["player.pos"].split()]
assert pos == at["player"]["pos"], (pos, at["player"]["pos"])
# The player had moved on before the load, and the load took the run back.
loaded = len(trace) - len(rest)
assert trace[loaded - 1]["player"]["pos"] != pos, "the player never moved after the save"
assert trace[loaded]["time"] == saved_at + 1, (trace[loaded]["time"], saved_at)
for a, b in zip(trace[loaded:], rest):
    a.pop("frame"); b.pop("frame")
    assert a == b, (a, b)
PY

# The game started from the save: it says so, and quits as ever.
start_game . --load "$SAVE"
wait_line "Loaded $SAVE"
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "--load: exit status $GAME_STATUS"

# Refused before any window opens: NAME | THE SAVE'S TEXT (sed on quick.save) | THE LINE
mkdir -p "$WORK/bad"
cp levels/small.tmx levels/textures.tsx "$WORK/bad/"
cp -r levels/textures "$WORK/bad/"
printf 'save %s\nframe 0.016666668\nframe 0.016666668\n' "$WORK/bad/small.save" >"$WORK/bad/one.script"
"$REPLAY" --level "$WORK/bad/small.tmx" "$WORK/bad/one.script" >/dev/null || fail "no save of small.tmx"
sed -i 's/name="walls"/name="walls" /' "$WORK/bad/small.tmx"  # another version of the level
cases=(
  "another version|$WORK/bad/small.save||$WORK/bad/small.tmx: not the version of the level that $WORK/bad/small.save was saved in"
  "not a save|$SAVE|1s/.*/hello/|$WORK/bad.save: not a save of this game"
  "a later version|$SAVE|2s/.*/version 7/|$WORK/bad.save: a save of version 7, this game reads 1"
  "a changed number|$SAVE|s/^player.dir \\(.*\\)p/player.dir \\10p/|$WORK/bad.save: damaged: line 14: player.dir: not an exact float:"
  "cut short|$SAVE|\$d|$WORK/bad.save: damaged: cut short after line"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name from edit line <<<"$case"
  bad="$from"
  if [ -n "$edit" ]; then
    bad="$WORK/bad.save"
    sed -e "$edit" "$from" >"$bad"
  fi
  status=0
  "$RAYCASTER_BUILD/raycaster" --load "$bad" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
  [ "$status" = 2 ] || fail "$name: exit status $status"
  [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "$name: not one line: $(cat "$WORK/stderr")"
  grep -q -F "$line" "$WORK/stderr" || fail "$name: said $(cat "$WORK/stderr")"
done
echo "ok"
