# The episode in levels/episode: make-levels makes exactly the files kept in
# levels/ (the example levels' unchanged beside the episode's); the three
# levels chain by `next` and each holds to what a level of it must be (doors
# with one way through, each lock's key in its level, an exit in reach,
# secret walls with room to move: episode_facts.py); the Tiled editor reads
# every level and its export keeps every cell, tile property, object and map
# property; and the checker finds the faults it is there to find.
source "$(dirname "$0")/lib.sh"
facts="tests/levels/episode_facts.py"

"$RAYCASTER_BUILD/make-levels" "$WORK/made" || fail "make-levels could not make $WORK/made"
made="$(cd "$WORK/made" && find . -type f | sort)"
kept="$(cd levels && find . -type f \( -name '*.tmx' -o -name '*.tsx' -o -name '*.png' \) | sort)"
[ "$made" = "$kept" ] || fail "make-levels makes other files than levels/ holds: $(diff <(echo "$made") <(echo "$kept") | tr '\n' ' ')"
for f in $made; do cmp -s "$WORK/made/$f" "levels/$f" || fail "levels/${f#./} is not what make-levels makes"; done

python3 "$facts" check levels/episode/1-gate.tmx || fail "the episode does not hold to its facts"

for level in levels/episode/*.tmx; do
  name="$(basename "$level" .tmx)"
  python3 "$facts" summary "$level" >"$WORK/$name.facts"
  for how in json:tmj json:embedded.json tmx:embedded.tmx; do
    out="$WORK/$name.${how#*:}"
    flag=""
    [[ "$how" == *embedded* ]] && flag="--embed-tilesets"
    tiled $flag --export-map "${how%%:*}" "$level" "$out" >"$WORK/tiled.log" 2>&1 || { cat "$WORK/tiled.log" >&2; fail "tiled could not read $level"; }
    python3 "$facts" summary "$out" >"$WORK/$name.export" || fail "$(basename "$out"): unreadable"
    diff "$WORK/$name.facts" "$WORK/$name.export" >&2 || fail "$(basename "$out") lost or changed what $level says"
  done
done

# Faults put in a copy of the episode, and the line each must bring.
while IFS='|' read -r file change expected; do
  rm -rf "$WORK/bad" && mkdir -p "$WORK/bad" && cp -r levels/episode levels/textures.tsx "$WORK/bad/"
  sed -i -e "$change" "$WORK/bad/episode/$file"
  cmp -s "$WORK/bad/episode/$file" "levels/episode/$file" && fail "the fault '$change' changed nothing in $file"
  if python3 "$facts" check "$WORK/bad/episode/1-gate.tmx" 2>"$WORK/bad.err"; then fail "$file with '$change' passes"; fi
  grep -q -F -e "$expected" "$WORK/bad.err" || { cat "$WORK/bad.err" >&2; fail "$file with '$change': no '$expected'"; }
done <<'TABLE'
1-gate.tmx|/type="key"/,/<\/object>/d|has no gold key in reach
1-gate.tmx|s/^2,0,0,0,0,0,10,0,/2,0,0,0,0,0,10,2,/|has no one way through
2-cellars.tmx|s/value="3-vault.tmx"/value="3-keep.tmx"/|which is no file
3-vault.tmx|s/^2,0,0,0,0,0,2,2,2,2,2,12,/2,0,0,0,0,0,2,0,2,2,2,12,/|the locked door locks nothing
episode.tsx|/name="secret"/d|fewer than 2
episode.tsx|s/name="axis" value="y"/name="axis" value="x"/|says axis x
1-gate.tmx|s/name="par" type="float" value="30"/name="par" type="int" value="30"/|no float map property par
TABLE
echo "ok"
