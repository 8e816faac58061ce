# Every example level and the episode's, exported by the Tiled editor itself to JSON and to TMX
# (with the tileset in its own file and embedded, and back from JSON to TMX),
# gives the same world: the same trace (player, entities, occupied cells,
# draw calls), the same frames and the same lines of a walk through it; and
# the original and every export hold to what the original file says (its
# walls where its cells are, its things where its objects are: level-facts).
source "$(dirname "$0")/lib.sh"

export_map() {  # FORMAT IN OUT [--embed-tilesets]
  tiled ${4:-} --export-map "$1" "$2" "$3" >"$WORK/tiled.log" 2>&1 || { cat "$WORK/tiled.log" >&2; fail "tiled could not export $2"; }
  [ -s "$3" ] || fail "tiled wrote no $3"
}

# Runs the walk in a level; its lines, trace and frames go to the folder OUT.
walk() {  # LEVEL OUT
  mkdir -p "$2"
  "$RAYCASTER_BUILD/raycaster-replay" --level "$1" --trace "$2/trace.jsonl" --frames "$2/frames" \
    tests/levels/walk.script >"$2/out" 2>"$2/err" || { cat "$2/err" >&2; fail "the walk in $1 did not run"; }
}

# What differs between two walks, for the log of a failure: the frames that
# differ, both runs' standard error, and where the export finds its tiles.
show_difference() {  # ORIGINAL OUT EXPORTED
  diff -rq "$1/frames" "$2/frames" | head -n 5 >&2 || true
  for f in "$1" "$2"; do echo "standard error of $f:" >&2; head -n 20 "$f/err" >&2; done
  grep -n -E 'source|image|property' "$3" | head -n 20 >&2 || true
}

# Plays MAP and holds it to the facts of the original LEVEL.
facts() {  # LEVEL MAP OUT
  "$RAYCASTER_BUILD/level-facts" "$1" "$2" "$RAYCASTER_BUILD/raycaster-replay" "$3" ||
    fail "$(basename "$2") is not played as $1 says"
}

for level in levels/*.tmx levels/episode/*.tmx; do
  name="$(basename "$level" .tmx)"
  dir="$WORK/$name"
  mkdir -p "$dir"
  walk "$level" "$dir/original"
  facts "$level" "$level" "$dir/facts-original"
  export_map json "$level" "$dir/$name.tmj"
  export_map tmx "$level" "$dir/$name.tmx"
  export_map json "$level" "$dir/$name-embedded.json" --embed-tilesets
  export_map tmx "$level" "$dir/$name-embedded.tmx" --embed-tilesets
  export_map tmx "$dir/$name.tmj" "$dir/$name-back.tmx"
  grep -q '"source"' "$dir/$name.tmj" || fail "$name.tmj: the tileset was not left in its own file"
  grep -q '<image' "$dir/$name-embedded.tmx" || fail "$name-embedded.tmx: the tileset was not embedded"
  for exported in "$dir/$name.tmj" "$dir/$name.tmx" "$dir/$name-embedded.json" "$dir/$name-embedded.tmx" \
                  "$dir/$name-back.tmx"; do
    out="$dir/run-$(basename "$exported")"
    walk "$exported" "$out"
    cmp -s "$dir/original/trace.jsonl" "$out/trace.jsonl" || fail "$(basename "$exported"): another trace than $level's"
    cmp -s "$dir/original/out" "$out/out" || fail "$(basename "$exported"): other lines than $level's"
    cmp -s "$dir/original/err" "$out/err" || { show_difference "$dir/original" "$out" "$exported"; fail "$(basename "$exported"): other warnings than $level's"; }
    diff -r "$dir/original/frames" "$out/frames" >/dev/null ||
      { show_difference "$dir/original" "$out" "$exported"; fail "$(basename "$exported"): other frames than $level's"; }
    facts "$level" "$exported" "$out/facts"
  done
  [ "$(wc -l <"$dir/original/trace.jsonl")" = 20 ] || fail "$level: the walk ran $(wc -l <"$dir/original/trace.jsonl") frames"
  echo "$level: the same world in 5 exports"
done
echo "ok"
