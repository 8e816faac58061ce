# The Debian package: built by cpack from the build tree, it holds exactly the
# two programs, the fallback image, the desktop entry and the icon under /usr,
# with raylib linked in (no libraylib needed) and the shared libraries the
# programs load among its dependencies.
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
-rwxr-xr-x ./usr/bin/raycaster
-rwxr-xr-x ./usr/bin/raycaster-replay
-rw-r--r-- ./usr/share/applications/raycaster.desktop
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/raycaster.svg
-rw-r--r-- ./usr/share/raycaster/missing.png
LIST
diff -u "$work/expected" "$work/files" || fail "the package's file list differs"

[ "$(dpkg-deb -f "$deb" Package)" = raycaster ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
depends="$(dpkg-deb -f "$deb" Depends)"
names="$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')"
for lib in libc6 libsdl2-2.0-0 libstdc++6 libgl1; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -q raylib <<<"$depends" && fail "Depends names raylib, which is linked in: $depends"

dpkg-deb -x "$deb" "$work/root"
for exe in raycaster raycaster-replay; do
  needed="$(readelf -d "$work/root/usr/bin/$exe" | grep NEEDED || true)"
  grep -q raylib <<<"$needed" && fail "$exe needs a shared raylib: $needed"
  readelf -S "$work/root/usr/bin/$exe" | grep -q '\.symtab' && fail "$exe is not stripped"
done
cmp -s "$work/root/usr/share/raycaster/missing.png" assets/missing.png || fail "missing.png differs"
desktop-file-validate "$work/root/usr/share/applications/raycaster.desktop" ||
  fail "the desktop entry is not valid"
echo "ok: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
