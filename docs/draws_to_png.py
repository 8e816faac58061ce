#!/usr/bin/python3
"""Paints the 2D drawing calls of one frame of a replay trace into a PNG.

The replay tool records the window's clear, rectangles and lines in its trace
(--trace FILE); this turns one frame's list into the 1600 x 900 picture the
window shows (the replay tool's --window draws the same picture, which is how
docs/make_pictures.sh makes docs/minimap.png):

    printf 'frame 0.016 RIGHT_ALT\\nframe 0.016\\n' > /tmp/minimap.txt
    build/raycaster-replay --trace /tmp/minimap.jsonl /tmp/minimap.txt
    docs/draws_to_png.py /tmp/minimap.jsonl docs/minimap.png

Rectangles are filled over [x, x + w) x [y, y + h) and lines drawn one pixel
wide without their end point, both blended by their alpha over what is below,
as the window does. The frame texture ("npatch") is not painted: use the frame dumps for the 3D view.
The collision step's red boxes come after the minimap's last line in the
list; they are issued after the frame is presented, so they are left out.

It runs on Debian's Python (/usr/bin/python3) with Debian's python3-pil,
which scripts/setup installs.
"""
import json
import math
import sys

from PIL import Image

WIDTH, HEIGHT = 1600, 900


def blend(px, x, y, c):
    if not (0 <= x < WIDTH and 0 <= y < HEIGHT):
        return
    i = (y * WIDTH + x) * 3
    a = c[3] / 255.0
    for k in range(3):
        px[i + k] = int(round(c[k] * a + px[i + k] * (1.0 - a)))


def rect(px, x, y, w, h, c):
    for yy in range(max(y, 0), min(y + h, HEIGHT)):
        for xx in range(max(x, 0), min(x + w, WIDTH)):
            blend(px, xx, yy, c)


def lround(v):
    """Rounds half away from zero, as C's lround does."""
    return math.floor(v + 0.5) if v >= 0 else -math.floor(-v + 0.5)


def line(px, x1, y1, x2, y2, c):
    """One pixel a step along the longer axis, the end point left out, as the
    window's graphics card leaves it (and as the replay tool's --window draws)."""
    steps = max(abs(x2 - x1), abs(y2 - y1))
    for i in range(steps):
        t = i / steps
        blend(px, lround(x1 + (x2 - x1) * t), lround(y1 + (y2 - y1) * t), c)


def write_png(path, px):
    Image.frombytes("RGB", (WIDTH, HEIGHT), bytes(px)).save(path)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: draws_to_png.py TRACE OUT.png [FRAME]")
    frames = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
    frame = frames[int(sys.argv[3]) - 1] if len(sys.argv) == 4 else frames[-1]
    draws = frame["draws"]
    lines = [i for i, d in enumerate(draws) if d[0] == "line"]
    if lines:
        draws = draws[: lines[-1] + 1]
    px = bytearray(WIDTH * HEIGHT * 3)
    for d in draws:
        kind, args = d[0], [int(v) for v in d[1:]]
        if kind == "clear":
            px[:] = bytes(args[:3]) * (WIDTH * HEIGHT)
        elif kind == "rect":
            rect(px, *args[:4], args[4:8])
        elif kind == "line":
            line(px, *args[:4], args[4:8])
    write_png(sys.argv[2], px)


if __name__ == "__main__":
    main()
