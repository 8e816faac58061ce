# The checks scripts/setup makes on Debian's raylib source package: an archive
# named like the pinned one whose SHA-256 differs is refused with one line; the
# pinned version builds silently, another of the same major version with one
# line, any other stops with one line; the pin itself is well-formed and turns
# raylib's own F12 screenshot off; a build recorded with other C flags, or of
# another major version, is built again.
set -euo pipefail
check="$(pwd)/scripts/raylib-source"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
bad() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the check; sets status, out and err.
run() {
  status=0
  "$check" "$@" >"$work/out" 2>"$work/err" || status=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
}

# The repository's pin: an archive of that name with other bytes is refused.
source scripts/raylib.pin
printf 'not the archive\n' >"$work/$RAYLIB_ARCHIVE"
run verify "$work/$RAYLIB_ARCHIVE"
[ "$status" = 1 ] && [ -z "$out" ] && [ "$(wc -l <"$work/err")" = 1 ] &&
  grep -qF "$work/$RAYLIB_ARCHIVE: SHA-256 " <<<"$err" && grep -qF "refusing" <<<"$err" ||
  bad "a wrong archive: status $status, standard error: $err"

# The pin is well-formed: the archive of its version and a SHA-256 of 64 digits.
upstream="${RAYLIB_VERSION#*:}"
upstream="${upstream%-*}"
[[ "$RAYLIB_ARCHIVE" =~ ^raylib_${upstream//+/\\+}\.orig\.tar\.(gz|xz)$ ]] ||
  bad "scripts/raylib.pin: $RAYLIB_ARCHIVE is not the upstream archive of $RAYLIB_VERSION"
[[ "$RAYLIB_SHA256" =~ ^[0-9a-f]{64}$ ]] || bad "scripts/raylib.pin: the SHA-256 is not 64 hex digits"
[[ " $RAYLIB_C_FLAGS " == *" -DSUPPORT_SCREEN_CAPTURE=0 "* ]] ||
  bad "scripts/raylib.pin: the C flags '$RAYLIB_C_FLAGS' leave raylib's own F12 screenshot on"
run c-flags
[ "$status" = 0 ] && [ "$out" = "$RAYLIB_C_FLAGS" ] || bad "c-flags: status $status, '$out'"

# What a build's record calls for, against the repository's pin: its version
# and C flags lines (a record without the flags line was built with none).
while IFS='|' read -r version flags want; do
  {
    [ -z "$version" ] || echo "RAYLIB_VERSION=$version"
    [ "$flags" = "(none)" ] || echo "RAYLIB_C_FLAGS=$flags"
  } >"$work/built"
  run built-state "$work/built"
  [ "$status" = 0 ] && [ "$out" = "$want" ] || bad "record '$version' '$flags': '$out', wanted $want"
done <<CASES
$RAYLIB_VERSION|$RAYLIB_C_FLAGS|current
6.9+ds-1|$RAYLIB_C_FLAGS|current
|$RAYLIB_C_FLAGS|current
$RAYLIB_VERSION|(none)|flags
$RAYLIB_VERSION||flags
$RAYLIB_VERSION|$RAYLIB_C_FLAGS -O0|flags
5.5+ds-1|$RAYLIB_C_FLAGS|major
CASES

# A pin of our own, for an archive made here: accepted as it is, refused with
# one byte changed.
mkdir -p "$work/pkg/raylib-6.0"
echo 'int x;' >"$work/pkg/raylib-6.0/raylib.c"
tar -czf "$work/raylib_6.0+ds.orig.tar.gz" -C "$work/pkg" raylib-6.0
cat >"$work/test.pin" <<PIN
RAYLIB_VERSION=6.0+ds-2
RAYLIB_ARCHIVE=raylib_6.0+ds.orig.tar.gz
RAYLIB_SHA256=$(sha256sum "$work/raylib_6.0+ds.orig.tar.gz" | cut -d' ' -f1)
PIN
export RAYLIB_PIN="$work/test.pin"
run verify "$work/raylib_6.0+ds.orig.tar.gz"
[ "$status" = 0 ] && [ -z "$out$err" ] || bad "the pinned archive: status $status, $err"
printf '\0' >>"$work/raylib_6.0+ds.orig.tar.gz"
run verify "$work/raylib_6.0+ds.orig.tar.gz"
[ "$status" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] || bad "a changed archive: status $status, $err"

# What the version found in the archive leads to: status, and the standard
# error's line count and a word it must hold.
while IFS='|' read -r found want_status want_lines word; do
  run check-version "$found"
  lines=$(wc -l <"$work/err")
  if [ "$status" != "$want_status" ] || [ "$lines" != "$want_lines" ] || [ -n "$out" ] ||
     { [ -n "$word" ] && ! grep -qF -- "$word" <<<"$err"; }; then
    bad "found '$found': status $status, $lines line(s): $err"
  fi
done <<'CASES'
6.0+ds-2|0|0|
6.0+ds-3|0|1|building 6.0+ds-3
6.1+ds-1|0|1|expected 6.0+ds-2
1:6.2+ds-1|0|1|the same major version
7.0+ds-1|1|1|move the pin
5.5+ds-1|1|1|another major version
10.0-1|1|1|another major version
|1|1|no raylib source package
CASES

for v in 6.0.0 6.1 1:6.5+ds-1; do run compatible "$v"; [ "$status" = 0 ] || bad "$v should be compatible"; done
for v in 5.5 7.0.0 60.0 ""; do run compatible "$v"; [ "$status" = 1 ] || bad "'$v' should not be compatible"; done

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "ok"
