#!/usr/bin/env python3
"""Levels, settings and scripts made to break the programs, each run through
the real programs under a 512 MiB address-space limit; and outputs put where
a link or an input already is.

Every case of the table writes its files into a folder of its own, then runs
raycaster-replay (--level MAP SCRIPT) and, where the game reads the files
before its window, raycaster (--level MAP, --settings FILE) with no display.
A refused case must end with status 2 and exactly one line on standard error,
the line the case expects; a played case must end the replay with status 0
and nothing on standard error. An output put over a link replaces the link,
never writing its target; one that would replace a file the run reads is
refused, the file left as it was. The large inputs are made here, not kept.

usage: hostile_inputs.py BUILD_DIR WORK_DIR [CASE...], from the source tree
(the programs find their fallback image in its assets/)
"""

import base64
import hashlib
import json
import os
import resource
import struct
import subprocess
import sys
import zlib

MEMORY_LIMIT = 512 << 20
ONE_FRAME = "frame 0.016666668\n"


def png(width, height, rgba=(200, 60, 30, 255)):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    row = b"\x00" + bytes(rgba) * width
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(row * height, 9)) +
            chunk(b"IEND", b""))


def tile_layer(name, width, height, cells=None, compression="zlib"):
    ids = cells if cells is not None else [0] * (width * height)
    raw = b"".join(struct.pack("<I", g) for g in ids) if cells is not None else bytes(4 * width * height)
    return {"type": "tilelayer", "name": name, "width": width, "height": height, "encoding": "base64",
            "compression": compression, "data": base64.b64encode(zlib.compress(raw, 9)).decode()}


def walls(width, height):
    """A ring of wall 1 round an empty floor."""
    return [1 if x in (0, width - 1) or y in (0, height - 1) else 0 for y in range(height) for x in range(width)]


def level(width=4, height=4, tilesets=None, layers=None, properties=None):
    m = {"type": "map", "orientation": "orthogonal", "infinite": False, "width": width, "height": height,
         "tilewidth": 64, "tileheight": 64,
         "tilesets": tilesets if tilesets is not None else [{"firstgid": 1, "tiles": [
             {"id": 0, "image": "wall.png"}]}],
         "layers": (layers if layers is not None else [tile_layer("walls", width, height, walls(width, height))]) +
         [{"type": "objectgroup", "name": "things",
           "objects": [{"type": "player", "x": 96, "y": 96}]}]}
    if properties is not None:
        m["properties"] = properties
    return m


def write(d, name, data):
    path = os.path.join(d, name)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())
    return path


def map_case(d, m, extra=None, image=True):
    if image:
        write(d, "wall.png", png(64, 64))
    for name, data in (extra or {}).items():
        write(d, name, data)
    return write(d, "map.tmj", m if isinstance(m, str) else json.dumps(m))


# ---- the cases: each writes its files and says what to run and expect ----

def deep_property(d):
    m = json.dumps(level(properties=[{"name": "deep", "type": "string", "value": "X"}]))
    return {"map": map_case(d, m.replace('"X"', "[" * 100000 + "]" * 100000)),
            "line": "{map}:1: too deeply nested (arrays and objects more than 64 deep)"}


def deep_tileset(d):
    write(d, "wall.png", png(64, 64))
    write(d, "t.tsj", '{"tiles": ' + "[" * 5000 + "]" * 5000 + "}")
    m = level(tilesets=[{"firstgid": 1, "source": "t.tsj"}])
    return {"map": map_case(d, m, image=False),
            "line": "{dir}/t.tsj:1: too deeply nested (arrays and objects more than 64 deep)"}


def sheet(d, **layout):
    ts = {"firstgid": 1, "image": "wall.png", "tilewidth": 64, "tileheight": 64, "imagewidth": 64,
          "imageheight": 64}
    ts.update(layout)
    return {"map": map_case(d, level(tilesets=[ts])),
            "line": "{map}:/tilesets/0: the tile size, margin, spacing and image size must each be at most "
                    "16384 pixels"}


def wrapping_tile_width(d):
    return sheet(d, tilewidth=(1 << 32) + 64, imagewidth=1 << 33, columns=1, tilecount=1)


def wrapping_margin(d):
    return sheet(d, margin=(1 << 32) - 8, imagewidth=1 << 34, imageheight=1 << 34)


def not_png(image):
    def case(d):
        return {"map": map_case(d, level(), {"wall.png": image}, image=False),
                "line": "{dir}/wall.png: not a PNG image (global tile ID 1, named at {map}:/tilesets/0/tiles/0/image)"}
    return case


BMP = b"BM" + struct.pack("<IHHIIiiHHIIiiII", 54 + 64 * 64 * 4, 0, 0, 54, 40, 30000, 30000, 1, 32, 0, 0, 0, 0, 0, 0)
GIF = b"GIF89a" + struct.pack("<HH", 64, 64) + b"\x80\x00\x00" + bytes(6) + b",\x00\x00\x00\x00@\x00@\x00\x00\x02\x02D\x01\x00;"
TEXT = b"this is a text file, named as if it were an image, and longer than a header\n"


def unused_layers(d):
    side = 4096
    layers = [tile_layer("walls", side, side, walls(side, side))]
    layers += [tile_layer("unused %d" % i, side, side) for i in range(40)]
    return {"map": map_case(d, level(side, side, layers=layers)), "plays": True}


def one_image_many_tiles(d):
    write(d, "big.png", png(4096, 4096))
    tiles = [{"id": 0, "image": "wall.png"}] + [{"id": i, "image": "big.png"} for i in range(1, 101)]
    return {"map": map_case(d, level(tilesets=[{"firstgid": 1, "tiles": tiles}])), "plays": True}


def one_level_many_lines(d):
    side = 4096
    path = map_case(d, level(side, side))
    return {"map": path, "plays": True, "script_levels": 40}


def big_json_level(d):
    side = 4096
    m = level(side, side, layers=[])
    m["layers"].insert(0, {"type": "tilelayer", "name": "walls", "width": side, "height": side, "data": [0]})
    text = json.dumps(m).replace('"data": [0]', '"data": [' + ",".join(["1"] * side) + "," +
                                  ",".join(["0"] * (side * (side - 1))) + "]")
    return {"map": map_case(d, text), "plays": True}


def many_values(d):
    m = level()
    m["layers"][-1]["objects"] += [{}] * 5000000
    return {"map": map_case(d, m),
            "line": "{map}: larger than the limit of 4194304 JSON values (besides the layers' tile IDs)"}


def level_digest(d, files):
    """The level's SHA-256: of each file's SHA-256 and its path from the map's
    folder, a line each, the map first."""
    lines = "".join("%s %s\n" % (hashlib.sha256(read(os.path.join(d, f))).hexdigest(), f) for f in files)
    return hashlib.sha256(lines.encode()).hexdigest()


def recording_of_a_broken_level(d):
    m = map_case(d, level())
    rec = write(d, "rec.script", "level map.tmj %s\n%s" % (level_digest(d, ("map.tmj", "wall.png")), ONE_FRAME))
    write(d, "wall.png", GIF)  # since the recording, the image is no PNG
    return {"script": rec,
            "line": "{script}:1: {dir}/wall.png: not a PNG image (global tile ID 1, named at "
                    "{map}:/tilesets/0/tiles/0/image)"}


def settings_case(text, line=1):
    def case(d):
        path = write(d, "settings.toml", text)
        return {"settings": path,
                "line": "{settings}:%d: too deeply nested (table, key parts, arrays and inline tables more than "
                        "64 deep)" % line}
    return case


def huge_settings(d):
    path = os.path.join(d, "settings.toml")
    with open(path, "wb") as f:
        f.truncate(3 << 30)
    return {"settings": path, "line": "{settings}:0: cannot read the settings: larger than the limit of 1048576 bytes"}


CASES = {
    "JSON property nested 100000 deep": deep_property,
    "JSON tileset nested 5000 deep": deep_tileset,
    "sheet whose tile width wraps past 2^32": wrapping_tile_width,
    "sheet whose margin wraps": wrapping_margin,
    "BMP named .png": not_png(BMP),
    "GIF named .png": not_png(GIF),
    "text named .png": not_png(TEXT),
    "40 unused 4096 x 4096 zlib layers": unused_layers,
    "100 tiles naming one 4096 x 4096 image": one_image_many_tiles,
    "a level named on 40 lines of a script": one_level_many_lines,
    "a recording whose level no longer loads": recording_of_a_broken_level,
    "JSON level of 33 MB": big_json_level,
    "JSON map of 5000000 objects": many_values,
    "settings key of 100000 parts": settings_case("a" + ".a" * 100000 + " = 1\n"),
    "settings tables nested 100000 deep": settings_case("[" + "a." * 100000 + "a]\n"),
    "settings arrays nested 100000 deep": settings_case("a = " + "[" * 100000 + "]" * 100000 + "\n"),
    "settings inline tables nested 100000 deep": settings_case("a = " + "{b = " * 100000 + "1" + "}" * 100000 + "\n"),
    "settings file of 3 GB, sparse": huge_settings,
}


# ---- outputs: none is written through a link, none replaces an input ----

OUTSIDE = "not to be written"


def planted_link(option):
    """A link planted in the output's place, to a file outside it."""
    def case(d):
        m = map_case(d, level())
        outside = write(d, "outside.txt", OUTSIDE)
        if option == "--trace":
            place = os.path.join(d, "trace.jsonl")
            os.symlink(outside, place)
            return {"map": m, "args": ["--trace", place], "replaced": place, "outside": outside}
        out = os.path.join(d, "out")
        os.makedirs(out)
        place = os.path.join(out, "frame-000001.png")
        os.symlink(outside, place)
        return {"map": m, "args": [option, out], "replaced": place, "outside": outside}
    return case


def trace_over_input(name):
    def case(d):
        m = map_case(d, level())
        target = os.path.join(d, name)
        place = os.path.join(d, "second-name")
        os.link(target, place)  # a second name of the level's file
        return {"map": m, "args": ["--trace", place], "untouched": target,
                "line": "{dir}/second-name: is a file of the level; the trace would replace it"}
    return case


def frames_over_input(d):
    write(d, "frame-000001.png", png(64, 64))
    m = level(tilesets=[{"firstgid": 1, "tiles": [{"id": 0, "image": "frame-000001.png"}]}])
    return {"map": map_case(d, m, image=False), "args": ["--frames", d],
            "untouched": os.path.join(d, "frame-000001.png"),
            "line": "{dir}/frame-000001.png: a frame dump would replace this file of the level"}


def record_into_a_file(d):
    m = map_case(d, level())
    rec = write(d, "rec.script", "a recording of before\n")
    write(d, "rec.script.levels", "a file where the kept levels go")
    return {"map": m, "game_args": ["--record", rec], "untouched": rec,
            "line": "{dir}/rec.script.levels: cannot keep the level: not a folder"}


def record_over_input(d):
    m = map_case(d, level())
    return {"map": m, "game_args": ["--record", os.path.join(d, "wall.png")], "untouched": os.path.join(d, "wall.png"),
            "line": "{dir}/wall.png: is a file of the level; the recording would overwrite it"}


OUTPUT_CASES = {
    "--frames over a planted link": planted_link("--frames"),
    "--window over a planted link": planted_link("--window"),
    "--trace over a planted link": planted_link("--trace"),
    "--trace over the level's map": trace_over_input("map.tmj"),
    "--trace over the level's image": trace_over_input("wall.png"),
    "--frames where the level's image is a frame's name": frames_over_input,
    "--record where FILE.levels is a file": record_into_a_file,
    "--record over the level's image": record_over_input,
}


GAME_ONLY = {name for name, make in {**CASES, **OUTPUT_CASES}.items()
             if name.startswith("settings") or name.startswith("--record")}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_output_case(name, replay, game, d, case, limited):
    fields = {"dir": d, "map": case["map"]}
    before = read(case["untouched"]) if "untouched" in case else None
    if "game_args" in case:
        status, err = run([game, "--level", case["map"]] + case["game_args"], d, limited)
        ok = check_refused(name, "raycaster", status, err, case["line"].format(**fields))
    else:
        argv = [replay, "--level", case["map"]] + case["args"] + [write(d, "one.script", ONE_FRAME)]
        status, err = run(argv, d, limited)
        if "line" in case:
            ok = check_refused(name, "raycaster-replay", status, err, case["line"].format(**fields))
        else:
            ok = status == 0 and err == ""
            if not ok:
                print("%s (raycaster-replay): status %d, standard error:\n%s" % (name, status, err))
    if "outside" in case and read(case["outside"]) != OUTSIDE.encode():
        print("%s: the file outside was written through the link" % name)
        ok = False
    if "replaced" in case and (os.path.islink(case["replaced"]) or os.path.getsize(case["replaced"]) == 0):
        print("%s: the link was not replaced by the output" % name)
        ok = False
    if before is not None and read(case["untouched"]) != before:
        print("%s: an input was replaced" % name)
        ok = False
    return ok


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run(argv, cwd, limited):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["XDG_CONFIG_HOME"] = cwd  # no settings of the tester's own
    p = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       preexec_fn=limit_memory if limited else None, timeout=600)
    return p.returncode, p.stderr.decode(errors="replace")


def check_refused(name, prog, status, err, line):
    lines = err.splitlines()
    if status == 2 and lines == [line]:
        return True
    print("%s (%s): status %d, standard error:\n%s\nexpected status 2 and: %s" % (name, prog, status, err, line))
    return False


def main():
    build, work = sys.argv[1], sys.argv[2]
    wanted = sys.argv[3:]
    replay = os.path.join(build, "raycaster-replay")
    game = os.path.join(build, "raycaster")
    # A sanitizer's shadow memory needs more address space than the limit.
    limited = run([replay, "--help"], work, True)[0] == 0
    # A build with no window (the sanitizers') has no game: its cases are the replay tool's alone.
    have_game = os.path.exists(game)
    failures = 0
    for name, make in {**CASES, **OUTPUT_CASES}.items():
        if wanted and name not in wanted:
            continue
        if not have_game and name in GAME_ONLY:
            print("%s: skipped, no game in this build" % name)
            continue
        d = os.path.join(work, "".join(c if c.isalnum() else "-" for c in name))
        os.makedirs(d, exist_ok=True)
        case = make(d)
        fields = {"dir": d, "map": case.get("map", os.path.join(d, "map.tmj")), "settings": case.get("settings", ""),
                  "script": case.get("script", "")}
        line = case.get("line", "").format(**fields)
        script = write(d, "one.script", ONE_FRAME)
        ok = True
        if name in OUTPUT_CASES:
            ok = check_output_case(name, replay, game, d, case, limited)
        elif "settings" in case:
            status, err = run([game, "--settings", case["settings"]], d, limited)
            ok = check_refused(name, "raycaster", status, err, line)
        elif "script" in case:
            status, err = run([replay, case["script"]], d, limited)
            ok = check_refused(name, "raycaster-replay", status, err, line)
            if have_game:
                status, err = run([game, "--play", case["script"]], d, limited)
                ok = check_refused(name, "raycaster", status, err, line) and ok
        elif "script_levels" in case:
            ok = check_script_levels(name, replay, d, case, limited)
        else:
            status, err = run([replay, "--level", case["map"], script], d, limited)
            if case.get("plays") or (case.get("plays_or_refused") and status == 0):
                ok = status == 0 and err == ""
                if not ok:
                    print("%s (raycaster-replay): status %d, standard error:\n%s" % (name, status, err))
            elif case.get("plays_or_refused"):
                ok = status == 2 and len(err.splitlines()) == 1
                if not ok:
                    print("%s (raycaster-replay): status %d, standard error:\n%s" % (name, status, err))
            else:
                ok = check_refused(name, "raycaster-replay", status, err, line)
                if have_game:
                    status, err = run([game, "--level", case["map"]], d, limited)
                    ok = check_refused(name, "raycaster", status, err, line) and ok
        print("%s: %s" % (name, "ok" if ok else "FAILED"))
        failures += 0 if ok else 1
    return 1 if failures else 0


def check_script_levels(name, replay, d, case, limited):
    """A script whose every level line names the same level."""
    digest = level_digest(d, ("map.tmj", "wall.png"))
    lines = "".join("level map.tmj %s\n%s" % (digest, ONE_FRAME) for _ in range(case["script_levels"]))
    status, err = run([replay, write(d, "many.script", lines)], d, limited)
    if status != 0 or err:
        print("%s (raycaster-replay): status %d, standard error:\n%s" % (name, status, err))
        return False
    return True


if __name__ == "__main__":
    sys.exit(main())
