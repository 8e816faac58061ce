# The Debian package: built by cpack from the build tree, it holds exactly the
# two programs in /usr/games, the fallback image, the HUD's pistol and the
# example levels and the game's sounds in /usr/share/games (where the manual
# pages say), the desktop entry, the icon, the two manual pages in section 6,
# the copyright file and the changelog, its programs work from any folder,
# with raylib linked in (no libraylib needed), the
# shared libraries the programs load among its dependencies, the programs
# hardened and stripped, the maintainer of the build's setting, and lintian
# --pedantic finds no error and no warning.
set -euo pipefail
: "${RAYCASTER_BUILD:?set RAYCASTER_BUILD to the build tree}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$RAYCASTER_BUILD" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/raycaster_*_amd64.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no single raycaster_*_amd64.deb in the cpack output"
deb="${debs[0]}"

# Every file (not folder) in the package, with its mode.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort >"$work/files"
sort >"$work/expected" <<'LIST'
-rwxr-xr-x ./usr/games/raycaster
-rwxr-xr-x ./usr/games/raycaster-replay
-rw-r--r-- ./usr/share/applications/raycaster.desktop
-rw-r--r-- ./usr/share/doc/raycaster/changelog.gz
-rw-r--r-- ./usr/share/doc/raycaster/copyright
-rw-r--r-- ./usr/share/games/raycaster/levels/keep.tmx
-rw-r--r-- ./usr/share/games/raycaster/levels/small.tmx
-rw-r--r-- ./usr/share/games/raycaster/levels/textures.tsx
-rw-r--r-- ./usr/share/games/raycaster/missing.png
-rw-r--r-- ./usr/share/games/raycaster/sounds/ammo.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/door_close.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/door_locked.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/door_open.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/enemy_death.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/enemy_pain.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/enemy_shot.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/enemy_sight.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/exit.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/health.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/key.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/no_ammo.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/player_dead.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/player_hurt.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/secret.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/shot.wav
-rw-r--r-- ./usr/share/games/raycaster/sounds/weapon.wav
-rw-r--r-- ./usr/share/games/raycaster/weapons/pistol.png
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/raycaster.svg
-rw-r--r-- ./usr/share/man/man6/raycaster-replay.6.gz
-rw-r--r-- ./usr/share/man/man6/raycaster.6.gz
LIST
for file in levels/textures/*.png levels/episode/*.tmx levels/episode/*.tsx; do
  echo "-rw-r--r-- ./usr/share/games/raycaster/$file"
done | sort -o "$work/expected" - "$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's file list differs"

[ "$(dpkg-deb -f "$deb" Package)" = raycaster ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
depends="$(dpkg-deb -f "$deb" Depends)"
names="$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')"
for lib in libc6 libsdl2-2.0-0 libstdc++6 libgl1 libx11-6; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -q raylib <<<"$depends" && fail "Depends names raylib, which is linked in: $depends"

maintainer="$(sed -n 's/^RAYCASTER_MAINTAINER:STRING=//p' "$RAYCASTER_BUILD/CMakeCache.txt")"
[ -n "$maintainer" ] && [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "Maintainer '$(dpkg-deb -f "$deb" Maintainer)' is not the build's RAYCASTER_MAINTAINER '$maintainer'"

dpkg-deb -x "$deb" "$work/root"
for exe in raycaster raycaster-replay; do
  needed="$(readelf -d "$work/root/usr/games/$exe" | grep NEEDED || true)"
  grep -q raylib <<<"$needed" && fail "$exe needs a shared raylib: $needed"
  sections="$(readelf -S "$work/root/usr/games/$exe")"
  grep -q '\.symtab' <<<"$sections" && fail "$exe is not stripped"
  grep -q '\.comment' <<<"$sections" && fail "$exe keeps its .comment section"
  # Hardened as Debian's packages are (lintian only notes these): a PIE,
  # read-only relocations bound at start, fortified calls and a stack protector.
  bin="$work/root/usr/games/$exe"
  readelf -h "$bin" | grep -q 'Type: *DYN' || fail "$exe is not a position-independent executable"
  readelf -lW "$bin" | grep -q GNU_RELRO || fail "$exe has no RELRO segment"
  readelf -d "$bin" | grep -q 'FLAGS.*BIND_NOW' || fail "$exe is not linked with -z now"
  symbols="$(readelf --dyn-syms -W "$bin")"
  grep -qE '__[a-z]+_chk' <<<"$symbols" || fail "$exe calls no fortified function"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$exe has no stack protector"
done
cmp -s "$work/root/usr/share/games/raycaster/missing.png" assets/missing.png || fail "missing.png differs"
cmp -s "$work/root/usr/share/games/raycaster/weapons/pistol.png" assets/weapons/pistol.png ||
  fail "weapons/pistol.png differs"
for sound in assets/sounds/*.wav; do
  cmp -s "$work/root/usr/share/games/raycaster/sounds/${sound##*/}" "$sound" || fail "sounds/${sound##*/} differs"
done
zcat "$work/root/usr/share/doc/raycaster/changelog.gz" | grep -q -F -e " -- $maintainer  " ||
  fail "the changelog's entry is not signed by $maintainer"
for file in levels/*.tmx levels/textures.tsx levels/textures/*.png levels/episode/*; do
  cmp -s "$work/root/usr/share/games/raycaster/$file" "$file" || fail "$file differs"
done
for page in raycaster raycaster-replay; do
  grep -q -F '/usr/share/games/raycaster/levels/' "docs/man/$page.6" ||
    fail "the manual page $page.6 does not say where the levels are"
  zcat "$work/root/usr/share/man/man6/$page.6.gz" | cmp -s - "docs/man/$page.6" || fail "the manual page $page.6 differs"
done
# The package's programs, started from a folder with no assets/ of their own,
# as from anywhere once installed (they find their data beside their own
# folder): a real recording replays to the hash it is kept with, the
# package's level plays as the repository's does, and the game takes each of
# the package's levels (it stops only for want of a display, after the level).
games="$work/root/usr/games" data="$work/root/usr/share/games/raycaster"
mkdir -p "$work/elsewhere"
fnv1a() {  # as tests/support/hash_list.hpp hashes a trace and its lines
  python3 -c 'import sys
h = 1469598103934665603
for b in sys.stdin.buffer.read(): h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
print("%016x" % h)'
}
recording="$PWD/tests/recordings/pickup_and_shots.script"
(cd "$work/elsewhere" && exec "$games/raycaster-replay" --trace t.jsonl "$recording") \
  >"$work/elsewhere/out" 2>"$work/err" || fail "the packaged replay tool, started elsewhere: $(cat "$work/err")"
want="$(awk '$1 == "pickup_and_shots.script" { print $2 }' tests/recordings/traces.txt)"
got="$(cat "$work/elsewhere/t.jsonl" "$work/elsewhere/out" | fnv1a)"
[ -n "$want" ] && [ "$got" = "$want" ] || fail "pickup_and_shots.script replayed elsewhere hashes to $got, not $want"
recording="$PWD/tests/recordings/small_level.script"
(cd "$work/elsewhere" && exec "$games/raycaster-replay" --level "$data/levels/small.tmx" --trace t.jsonl \
  "$recording") >"$work/elsewhere/out" 2>"$work/err" || fail "the packaged small.tmx: $(cat "$work/err")"
want="$(awk '$1 == "small_level.script" { print $2 }' tests/recordings/traces.txt)"
got="$(cat "$work/elsewhere/t.jsonl" "$work/elsewhere/out" | fnv1a)"
[ -n "$want" ] && [ "$got" = "$want" ] ||
  fail "small_level.script in the packaged small.tmx hashes to $got, not $want as in levels/small.tmx"
for level in "$data"/levels/*.tmx "$data"/levels/episode/*.tmx; do
  status=0
  (cd "$work/elsewhere" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$games/raycaster" --level "$level") \
    >/dev/null 2>"$work/err" || status=$?
  [ "$status" = 1 ] && grep -q '^raycaster: cannot open the window: no display' "$work/err" ||
    fail "the packaged game refused $(basename "$level") (status $status): $(cat "$work/err")"
done

desktop-file-validate "$work/root/usr/share/applications/raycaster.desktop" ||
  fail "the desktop entry is not valid"
# Informational and pedantic tags are reported, but only errors and warnings fail.
lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian" >&2; fail "lintian found errors or warnings"; }
grep -E '^[IP]: ' "$work/lintian" || true
echo "ok: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
