# A level maker's mistakes in an example level, as both programs report them
# from their command lines: one line naming the file, the line of the cell
# (or its JSON path) and the cell, or the map's line that names a missing
# tileset; exit status 2 and nothing run.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/levels" "$WORK/assets"
cp -r levels/small.tmx levels/textures.tsx levels/textures "$WORK/levels/"
cp assets/missing.png "$WORK/assets/"
echo "frame 0.016666668" >"$WORK/one.script"
tiled --export-map json "$WORK/levels/small.tmx" "$WORK/levels/small.tmj" >"$WORK/tiled.log" 2>&1 ||
  { cat "$WORK/tiled.log" >&2; fail "tiled could not export small.tmx"; }

# small.tmx's walls, a row a line from line 9: row 4 is line 13, and its
# cells 5 and 6 hold wall 4.
row4='^1,0,0,0,0,4,4,0,0,0,0,1,$'
grep -q -x -n "$row4" "$WORK/levels/small.tmx" && [ "$(grep -n -x "$row4" "$WORK/levels/small.tmx" | cut -d: -f1)" = 13 ] ||
  fail "small.tmx: row 4 of the walls is no longer line 13"

# The walls as <tile> elements, one a line from line 9 (cell k on line 9 + k),
# or as base64 on the line of <data>.
python3 - "$WORK/levels" <<'EOF'
import base64, re, struct, sys
folder = sys.argv[1]
text = open(folder + "/small.tmx").read()
csv = re.search(r'<data encoding="csv">\n(.*?)</data>', text, re.S)
gids = [int(v) for v in csv.group(1).replace("\n", "").split(",")]
gids[4 * 12 + 6] = 99
tiles = "<data>\n" + "".join('   <tile gid="%d"/>\n' % g if g else "   <tile/>\n" for g in gids) + "  </data>"
open(folder + "/tiles.tmx", "w").write(text[:csv.start()] + tiles + text[csv.end():])
raw = base64.b64encode(struct.pack("<%dI" % len(gids), *gids)).decode()
b64 = '<data encoding="base64">' + raw + "</data>"
open(folder + "/b64.tmx", "w").write(text[:csv.start()] + b64 + text[csv.end():])
EOF

# NAME | the map | a sed expression that breaks it | the line both programs write
cases=(
  "a wall no tileset has|small.tmx|s/$row4/1,0,0,0,0,4,99,0,0,0,0,1,/|levels/bad.tmx:13: cell (6, 4) holds global tile ID 99, which no tileset has"
  "a cell that is not a tile ID|small.tmx|s/$row4/1,0,0,0,0,4,4x,0,0,0,0,1,/|levels/bad.tmx:13: cell (6, 4) holds \"4x\", which is not a tile ID"
  "a cell beyond 32 bits|small.tmx|s/$row4/1,0,0,0,0,4,4294967296,0,0,0,0,1,/|levels/bad.tmx:13: cell (6, 4) holds a tile ID larger than 32 bits"
  "a comma left out|small.tmx|s/$row4/1,0,0,0,0,4,4 0,0,0,0,1,/|levels/bad.tmx:13: a comma is missing before cell (7, 4)"
  "a tileset file that is not there|small.tmx|s/textures.tsx/gone.tsx/|levels/bad.tmx:6: tileset \"gone.tsx\": cannot open: No such file or directory"
  "a <tile> element no tileset has|tiles.tmx||levels/bad.tmx:63: cell (6, 4) holds global tile ID 99, which no tileset has"
  "base64 no tileset has|b64.tmx||levels/bad.tmx:8: cell (6, 4) holds global tile ID 99, which no tileset has"
  "JSON: a wall no tileset has|small.tmj|s/\"data\":\[\(\([0-9]*, \)\{54\}\)4,/\"data\":[\199,/|levels/bad.tmj:/layers/0/data/54: cell (6, 4) holds global tile ID 99, which no tileset has"
  "JSON: a tileset file that is not there|small.tmj|s/textures.tsx/gone.tsx/|levels/bad.tmj:/tilesets/0: tileset \"gone.tsx\": cannot open: No such file or directory"
)
programs=("$RAYCASTER_BUILD/raycaster-replay --level LEVEL one.script")
[ -x "$RAYCASTER_BUILD/raycaster" ] && programs+=("$RAYCASTER_BUILD/raycaster --level LEVEL")
for c in "${cases[@]}"; do
  IFS='|' read -r name map damage expected <<<"$c"
  bad="levels/bad.${map##*.}"
  sed "$damage" "$WORK/levels/$map" >"$WORK/$bad"
  ! cmp -s "$WORK/levels/$map" "$WORK/$bad" || [ -z "$damage" ] || fail "$name: the damage changed nothing"
  for program in "${programs[@]}"; do
    read -r -a argv <<<"${program/LEVEL/$bad}"
    status=0
    (cd "$WORK" && exec env -u DISPLAY -u WAYLAND_DISPLAY "${argv[@]}") >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" = 2 ] || fail "$name: $(basename "${argv[0]}") exit status $status: $(cat "$WORK/err")"
    [ "$(cat "$WORK/err")" = "$expected" ] || fail "$name: $(basename "${argv[0]}") wrote: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$name: $(basename "${argv[0]}") ran: $(head -n 1 "$WORK/out")"
  done
  echo "$name: $expected"
done
echo "ok"
