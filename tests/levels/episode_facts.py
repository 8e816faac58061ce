"""What a level of the episode must be, read straight from its file (TMX, or
Tiled's JSON export with its tilesets in their own files or embedded).

  episode_facts.py check FIRST.tmx   follows `next` from FIRST and holds every
                                     level, and the episode, to its facts
  episode_facts.py summary MAP       prints what the game reads from MAP: map
                                     properties, cells, tile properties, objects
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

TYPES = {"bool": lambda v: v in (True, "true"), "int": int, "float": float, "string": str}


def typed(prop):
    kind = prop.get("type") or "string"
    return TYPES[kind](prop.get("value"))


def xml_properties(node):
    found = node.find("properties")
    return {} if found is None else {p.get("name"): typed(p.attrib) for p in found.findall("property")}


def json_properties(node):
    return {p["name"]: typed(p) for p in node.get("properties", [])}


def tsx_tiles(path, firstgid):
    root = ET.parse(path).getroot()
    return {firstgid + int(t.get("id")): xml_properties(t) for t in root.findall("tile")}


def read_tmx(path):
    root = ET.parse(path).getroot()
    folder = os.path.dirname(path)
    tiles = {}
    for ts in root.findall("tileset"):
        first = int(ts.get("firstgid"))
        source = ts.get("source")
        if source:
            tiles.update(tsx_tiles(os.path.join(folder, source), first))
        else:
            tiles.update({first + int(t.get("id")): xml_properties(t) for t in ts.findall("tile")})
    layer = root.find("layer")
    cells = [int(v) for v in layer.find("data").text.replace("\n", "").split(",")]
    objects = []
    for o in root.iter("object"):
        objects.append({"type": o.get("type", ""), "gid": int(o.get("gid", 0)),
                        "x": float(o.get("x")), "y": float(o.get("y")),
                        "w": float(o.get("width", 0)), "h": float(o.get("height", 0)),
                        "point": o.find("point") is not None, "properties": xml_properties(o)})
    return {"width": int(root.get("width")), "height": int(root.get("height")),
            "properties": xml_properties(root), "cells": cells, "tiles": tiles, "objects": objects}


def read_tmj(path):
    doc = json.load(open(path))
    folder = os.path.dirname(path)
    tiles = {}
    for ts in doc["tilesets"]:
        first = ts["firstgid"]
        if "source" in ts:
            tiles.update(tsx_tiles(os.path.join(folder, ts["source"]), first))
        else:
            tiles.update({first + t["id"]: json_properties(t) for t in ts.get("tiles", [])})
    layer = next(l for l in doc["layers"] if l["type"] == "tilelayer")
    objects = []
    for l in doc["layers"]:
        for o in l.get("objects", []):
            objects.append({"type": o.get("type", o.get("class", "")), "gid": o.get("gid", 0),
                            "x": float(o["x"]), "y": float(o["y"]), "w": float(o["width"]),
                            "h": float(o["height"]), "point": o.get("point", False),
                            "properties": json_properties(o)})
    return {"width": doc["width"], "height": doc["height"], "properties": json_properties(doc),
            "cells": layer["data"], "tiles": tiles, "objects": objects}


def read(path):
    return read_tmx(path) if path.endswith(".tmx") else read_tmj(path)


class Level:
    def __init__(self, path):
        self.path = path
        m = read(path)
        self.m, self.w, self.h = m, m["width"], m["height"]
        self.faults = []

    def fault(self, what):
        self.faults.append(f"{os.path.basename(self.path)}: {what}")

    def gid(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.m["cells"][y * self.w + x]
        return -1  # beyond the map: solid

    def props(self, x, y):
        return self.m["tiles"].get(self.gid(x, y), {})

    def is_wall(self, x, y):  # doors and secret walls are walls here too
        return self.gid(x, y) != 0

    def cells_where(self, prop):
        return [(x, y) for y in range(self.h) for x in range(self.w) if self.props(x, y).get(prop)]

    def objects(self, kind):
        return [o for o in self.m["objects"] if o["type"] == kind]

    def cell_of(self, o):  # tile objects stand on their bottom-left corner
        cx = o["x"] / 64 + (0.5 if o["gid"] else 0)
        cy = o["y"] / 64 - (0.5 if o["gid"] else 0)
        return int(cx), int(cy)

    def check_properties(self):
        p = self.m["properties"]
        if not isinstance(p.get("name"), str) or not p["name"]:
            self.fault("no string map property name")
        if not isinstance(p.get("par"), float) or p["par"] <= 0:
            self.fault("no float map property par above 0")
        if not isinstance(p.get("floor"), int):
            self.fault("no int map property floor")

    def check_doors(self):
        doors = self.cells_where("door")
        if not doors:
            self.fault("no door")
        for x, y in doors:
            p = self.props(x, y)
            open_x = not self.is_wall(x - 1, y) and not self.is_wall(x + 1, y)
            open_y = not self.is_wall(x, y - 1) and not self.is_wall(x, y + 1)
            walls_y = self.is_wall(x, y - 1) and self.is_wall(x, y + 1)
            walls_x = self.is_wall(x - 1, y) and self.is_wall(x + 1, y)
            way = "x" if open_x and walls_y else "y" if open_y and walls_x else None
            if way is None:
                self.fault(f"the door at {x},{y} has no one way through (walls across, open along)")
            elif p.get("axis", way) != way:
                self.fault(f"the door at {x},{y} says axis {p['axis']} but its way through is {way}")
            if p.get("jamb") not in self.m["tiles"]:
                self.fault(f"the door at {x},{y} names jamb {p.get('jamb')}, which is no tile")
            for name in ("open_time", "stay_time"):
                if name in p and not (isinstance(p[name], float) and p[name] > 0):
                    self.fault(f"the door at {x},{y} has a bad {name}")

    def check_secrets(self):
        for x, y in self.cells_where("secret"):
            # Pushed from an open side, it must have two open cells to go.
            if not any(not self.is_wall(x - dx, y - dy) and not self.is_wall(x + dx, y + dy)
                       and not self.is_wall(x + 2 * dx, y + 2 * dy)
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                self.fault(f"the secret wall at {x},{y} cannot move two cells from any side")
        return len(self.cells_where("secret"))

    def check_things(self):
        if len(self.objects("player")) != 1 or not self.objects("player")[0]["point"]:
            self.fault("not one player point")
        for o in self.m["objects"]:
            if o["type"] in ("player", "key", "pickup", "decoration") and self.is_wall(*self.cell_of(o)):
                self.fault(f"the {o['type']} object at {o['x']},{o['y']} is in a wall")
        for o in self.objects("key"):
            if not o["gid"] or not isinstance(o["properties"].get("key"), str):
                self.fault("a key that is no tile object with a string property key")
        for o in self.objects("exit"):
            if o["w"] <= 0 or o["h"] <= 0 or o["gid"]:
                self.fault("an exit that is no rectangle")

    def exit_cells(self):
        cells = set()
        for o in self.objects("exit"):
            for y in range(int(o["y"] // 64), int((o["y"] + o["h"] - 1) // 64) + 1):
                for x in range(int(o["x"] // 64), int((o["x"] + o["w"] - 1) // 64) + 1):
                    cells.add((x, y))
        for x, y in self.cells_where("exit"):  # a switch is used from a cell beside it
            cells.update(c for c in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)) if not self.is_wall(*c))
        return cells

    def reach(self, keys):
        """The cells a player walks to through open floor and the doors it can open."""
        start = self.cell_of(self.objects("player")[0]) if self.objects("player") else (0, 0)
        seen, todo = {start}, [start]
        while todo:
            x, y = todo.pop()
            for c in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                p = self.props(*c)
                passable = not self.is_wall(*c) or (p.get("door") and p.get("lock", None) in (None, *keys))
                if passable and c not in seen:
                    seen.add(c)
                    todo.append(c)
        return seen

    def check_route(self):
        exits = self.exit_cells()
        if not exits:
            self.fault("no exit object and no exit switch")
            return
        keys = set()
        while True:  # take every key in reach, until no more come in reach
            cells = self.reach(keys)
            more = {o["properties"].get("key") for o in self.objects("key") if self.cell_of(o) in cells}
            if more <= keys:
                break
            keys |= more
        if not exits & cells:
            self.fault("the exit cannot be reached with the keys of this level")
        for x, y in self.cells_where("door"):
            lock = self.props(x, y).get("lock")
            if lock and lock not in keys:
                self.fault(f"the {lock} door at {x},{y} has no {lock} key in reach in this level")
        if any(self.props(x, y).get("lock") for x, y in self.cells_where("door")) and exits & self.reach(set()):
            self.fault("the exit is reached without a key: the locked door locks nothing")

    def check(self):
        self.check_properties()
        self.check_doors()
        self.check_things()
        self.check_route()
        return self.check_secrets()


def check(first):
    faults, seen, secrets, locks, exits = [], [], 0, 0, 0
    path = first
    while path:
        if path in seen:
            faults.append(f"{path}: next leads back to a level already played")
            break
        if not os.path.isfile(path):
            faults.append(f"{seen[-1]}: next names {path}, which is no file")
            break
        seen.append(path)
        level = Level(path)
        secrets += level.check()
        locks += len([c for c in level.cells_where("door") if level.props(*c).get("lock")])
        exits += len(level.exit_cells()) > 0
        faults += level.faults
        nxt = level.m["properties"].get("next")
        path = os.path.normpath(os.path.join(os.path.dirname(path), nxt)) if nxt else None
    if len(seen) != 3:
        faults.append(f"the episode has {len(seen)} levels, not 3")
    if secrets < 2:
        faults.append(f"the episode has {secrets} secret walls, fewer than 2")
    if locks < 1:
        faults.append("the episode has no locked door")
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


def summary(path):
    m = read(path)
    objects = sorted((o["type"], o["gid"], o["x"], o["y"], o["w"] if not o["point"] else 0,
                      o["h"] if not o["point"] else 0, sorted(o["properties"].items()))
                     for o in m["objects"])
    tiles = {gid: sorted(p.items()) for gid, p in sorted(m["tiles"].items()) if p}
    for name, value in (("size", [m["width"], m["height"]]), ("properties", sorted(m["properties"].items())),
                        ("cells", m["cells"]), ("tiles", tiles), ("objects", objects)):
        print(name, json.dumps(value))
    return 0


if __name__ == "__main__":
    sys.exit(check(sys.argv[2]) if sys.argv[1] == "check" else summary(sys.argv[2]))
