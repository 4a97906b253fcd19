#!/usr/bin/env python3
"""Writes the top-down mode's content: the tile pieces (floor, wall and box templates with their
materials and presets), the tile catalogue, the TSX tileset and a level template per level; with
--maps also the first drafts of the levels as Tiled TMX maps.

The drafts are drawn below with a few commands (rooms, walls, doors, crates, guards and their
routes) and checked before anything is written: every route runs straight between its points over
open floor, every guard and the hero stand on open floor, and every open floor cell is reachable
from the hero's. Once written, a map belongs to Tiled: designers edit it there, and this tool
leaves it alone unless asked for the drafts again. Deterministic; `--check` fails when a committed
file other than the maps differs from what this makes.

    python3 tools/tilemaps/make_tilemaps.py [--check] [--maps] [--show]
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
RECIPE = os.path.join(ROOT, "tools", "tileset", "recipes", "topdown.json")

TILESET = "tilemaps/topdown.tsx"
TILE_PX = 32

# --- pieces ---------------------------------------------------------------------------------------

MATERIALS = {
    "floor_stone": [0.36, 0.38, 0.41, 1],
    "floor_wood": [0.42, 0.28, 0.16, 1],
    "wall": [0.22, 0.25, 0.32, 1],
    "wall_cap": [0.14, 0.16, 0.22, 1],
    "border": [0.95, 0.72, 0.1, 1],
    "crate": [0.75, 0.54, 0.3, 1],
    "crate_dark": [0.5, 0.34, 0.18, 1],
    "barrel": [0.56, 0.18, 0.16, 1],
    "barrel_ring": [0.35, 0.35, 0.38, 1],
}

WALL_H = 1.4    # world units; a guard's eyes stay below the top, so walls hide the hero
WALL_T = 0.4    # thickness of a wall run, centred in its cell
CAP_H = 0.04
KERB = 0.12     # width of the inner-corner border lying on the floor
KERB_H = 0.06


def material(name):
    return "topdown/materials/%s.json" % name


def r(v):
    return [round(x, 4) for x in v]


def part(name, center, size, mat, mesh="meshes/box.mesh"):
    return {"name": name, "position": r(center), "scale": r(size), "components": [
        {"$type": "MeshFilter", "sharedMesh": mesh},
        {"$type": "MeshRenderer", "sharedMaterials": [material(mat)]}]}


def box_collider(center, size):
    return {"$type": "BoxCollider", "center": r(center), "size": r(size)}


# Arms of a wall piece at yaw 0: north is +z, east +x.
ARMS = {"N": (0, 1), "E": (1, 0), "S": (0, -1), "W": (-1, 0)}


def wall_boxes(arms):
    half = WALL_T / 2
    boxes = [("Post", (0, 0), (WALL_T, WALL_T))]
    arm_len = 0.5 - half
    for a in arms:
        dx, dz = ARMS[a]
        c = (dx * (half + arm_len / 2), dz * (half + arm_len / 2))
        s = (arm_len if dx else WALL_T, arm_len if dz else WALL_T)
        boxes.append(("Arm " + a, c, s))
    return boxes


def border(name, corner):
    # An L-shaped kerb on the floor lining the inside of the corner between two arms.
    half = WALL_T / 2
    sx, sz = corner
    long = 0.5 - half
    strips = [
        part("Strip A", (sx * (half + KERB / 2), KERB_H / 2, sz * (half + long / 2)), (KERB, KERB_H, long), "border"),
        part("Strip B", (sx * (half + long / 2), KERB_H / 2, sz * (half + KERB / 2)), (long, KERB_H, KERB), "border"),
    ]
    return {"name": name, "children": strips}


def wall_template(name, arms, borders):
    children = []
    colliders = []
    for label, (cx, cz), (sx, sz) in wall_boxes(arms):
        children.append(part(label, (cx, WALL_H / 2, cz), (sx, WALL_H, sz), "wall"))
        children.append(part(label + " Cap", (cx, WALL_H + CAP_H / 2, cz), (sx + 0.02, CAP_H, sz + 0.02), "wall_cap"))
        colliders.append(box_collider((cx, WALL_H / 2, cz), (sx, WALL_H, sz)))
    children.append({"name": "Collider", "components": colliders})
    for bname, corner in borders:
        children.append(border(bname, corner))
    return {"$type": "Template", "root": {"name": name, "children": children}}


# The six wall pieces in the order the wall table indexes them.
WALLS = [
    ("wall_straight", "Wall Straight", "NS", []),
    ("wall_end", "Wall End", "N", []),
    ("wall_corner", "Wall Corner", "NE", [("Border Inner", (1, 1))]),
    ("wall_t", "Wall T", "NEW", [("Border Inner 1", (1, 1)), ("Border Inner 2", (-1, 1))]),
    ("wall_pillar", "Wall Pillar", "", []),
    ("wall_cross", "Wall Crossing", "NESW", []),
]


def floor_template(name, mat):
    return {"$type": "Template", "root": {"name": name, "components": [
        {"$type": "MeshFilter", "sharedMesh": "topdown/meshes/floor.mesh"},
        {"$type": "MeshRenderer", "sharedMaterials": [material(mat)]}]}}


def box_template(name, bodies):
    children, colliders = [], []
    for label, (cx, cz), (sx, sy, sz), mat, mesh in bodies:
        children.append(part(label, (cx, sy / 2, cz), (sx, sy, sz), mat, mesh))
        colliders.append(box_collider((cx, sy / 2, cz), (sx, sy, sz)))
    children.append({"name": "Collider", "components": colliders})
    return {"$type": "Template", "root": {"name": name, "children": children}}


CYL = "meshes/cylinder.mesh"  # radius 0.5, height 1
BOX = "meshes/box.mesh"
BOXES = {
    "crate": box_template("Crate", [
        ("Body", (0, 0), (0.8, 0.8, 0.8), "crate", BOX),
        ("Strap", (0, 0), (0.84, 0.86, 0.2), "crate_dark", BOX)]),
    "crate_tall": box_template("Crate Tall", [
        ("Body", (0, 0), (0.7, 1.1, 0.7), "crate_dark", BOX),
        ("Band", (0, 0), (0.74, 0.3, 0.74), "crate", BOX)]),
    "crate_pair": box_template("Crate Pair", [
        ("Big", (-0.12, -0.1), (0.62, 0.7, 0.62), "crate", BOX),
        ("Small", (0.24, 0.26), (0.4, 0.4, 0.4), "crate_dark", BOX)]),
    "barrel": box_template("Barrel", [
        ("Body", (0, 0), (0.7, 0.9, 0.7), "barrel", CYL),
        ("Ring", (0, 0), (0.74, 0.5, 0.74), "barrel_ring", CYL)]),
    "barrel_pair": box_template("Barrel Pair", [
        ("Left", (-0.2, -0.18), (0.5, 0.9, 0.5), "barrel", CYL),
        ("Right", (0.22, 0.2), (0.5, 0.8, 0.5), "barrel_ring", CYL)]),
}

PRESETS = {
    "floor_stone": ["floor_stone"],
    "floor_wood": ["floor_wood"],
    "walls": [w[0] for w in WALLS],
    "crates": ["crate", "crate_tall", "crate_pair"],
    "barrels": ["barrel", "barrel_pair"],
}

# --- tiles ----------------------------------------------------------------------------------------

with open(RECIPE) as f:
    SHEET = json.load(f)
TILE_IDS = {t["name"]: i for i, t in enumerate(SHEET["tiles"])}
# Which preset each painted tile builds; the hero, guard and path-point tiles build nothing.
TILE_PRESETS = [("floor_stone", "floor_stone"), ("floor_wood", "floor_wood"), ("wall", "walls"),
                ("crates", "crates"), ("barrels", "barrels"), ("guard", None)]


def tile_ref(name):
    return {"tileset": TILESET, "id": TILE_IDS[name]}


def tileset_tsx():
    cols = SHEET["columns"]
    n = len(SHEET["tiles"])
    rows = (n + cols - 1) // cols
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<tileset version="1.8" tiledversion="1.8.2" name="topdown" tilewidth="%d" tileheight="%d" '
             'tilecount="%d" columns="%d">' % (TILE_PX, TILE_PX, n, cols),
             ' <image source="topdown.png" width="%d" height="%d"/>' % (cols * TILE_PX, rows * TILE_PX)]
    for i, t in enumerate(SHEET["tiles"]):
        lines.append(' <tile id="%d" type="%s"/>' % (i, t["name"]))
    lines.append('</tileset>')
    return "\n".join(lines) + "\n"

# --- levels ---------------------------------------------------------------------------------------


class Level:
    """A grid drawn north up: row 0 is the northern edge (Tiled's top row)."""

    def __init__(self, name, title, width, height):
        self.name, self.title, self.w, self.h = name, title, width, height
        self.floor = [[None] * width for _ in range(height)]
        self.wall = [[False] * width for _ in range(height)]
        self.box = [[None] * width for _ in range(height)]
        self.hero = None
        self.routes = []  # per guard: list of (col, row), the first is where it stands

    def fill(self, x0, y0, x1, y1, kind="floor_stone"):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.floor[y][x] = kind

    def walls(self, x0, y0, x1, y1):
        """A wall line (horizontal or vertical) or, for a rectangle, its outline."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if x in (x0, x1) or y in (y0, y1):
                    self.wall[y][x] = True

    def room(self, x0, y0, x1, y1, kind="floor_stone"):
        self.fill(x0, y0, x1, y1, kind)
        self.walls(x0, y0, x1, y1)

    def door(self, x, y, w=1, vertical=False):
        for i in range(w):
            cx, cy = (x, y + i) if vertical else (x + i, y)
            self.wall[cy][cx] = False

    def crates(self, cells, kind="crates"):
        for x, y in cells:
            self.box[y][x] = kind

    def guard(self, *points):
        self.routes.append(list(points))

    def open(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and self.floor[y][x] and not self.wall[y][x] and not self.box[y][x]

    def check(self):
        problems = []
        if not self.hero or not self.open(*self.hero):
            problems.append("the hero stands on no open floor")
        for g, route in enumerate(self.routes):
            for a, b in zip(route, route[1:] + route[:1] if len(route) > 2 else route[1:]):
                if a[0] != b[0] and a[1] != b[1]:
                    problems.append("guard %d: %s to %s is not straight" % (g + 1, a, b))
                    continue
                steps = max(abs(b[0] - a[0]), abs(b[1] - a[1]))
                for i in range(steps + 1):
                    x = a[0] + (b[0] - a[0]) * i // max(steps, 1)
                    y = a[1] + (b[1] - a[1]) * i // max(steps, 1)
                    if not self.open(x, y):
                        problems.append("guard %d: %s to %s crosses (%d, %d)" % (g + 1, a, b, x, y))
                        break
        # Every open cell reachable from the hero, so that no guard or crate row is out of reach.
        seen, todo = set(), [self.hero] if self.hero else []
        while todo:
            c = todo.pop()
            if c in seen or not self.open(*c):
                continue
            seen.add(c)
            todo += [(c[0] + 1, c[1]), (c[0] - 1, c[1]), (c[0], c[1] + 1), (c[0], c[1] - 1)]
        for y in range(self.h):
            for x in range(self.w):
                if self.open(x, y) and (x, y) not in seen:
                    problems.append("(%d, %d) cannot be reached from the hero" % (x, y))
        return problems

    def ascii(self):
        out = []
        starts = {tuple(r[0]): i for i, r in enumerate(self.routes)}
        points = {tuple(p) for r in self.routes for p in r}
        for y in range(self.h):
            row = ""
            for x in range(self.w):
                if self.wall[y][x]:
                    row += "#"
                elif self.box[y][x]:
                    row += "c" if self.box[y][x] == "crates" else "b"
                elif (x, y) == self.hero:
                    row += "H"
                elif (x, y) in starts:
                    row += "G"
                elif (x, y) in points:
                    row += "+"
                elif self.floor[y][x] == "floor_wood":
                    row += ","
                elif self.floor[y][x]:
                    row += "."
                else:
                    row += " "
            out.append(row)
        return "\n".join(out)

    def layer(self, cell):
        rows = []
        for y in range(self.h):
            rows.append(",".join(str(cell(x, y)) for x in range(self.w)))
        return ",\n".join(rows)

    def tmx(self):
        gid = lambda name: TILE_IDS[name] + 1
        spawns = {tuple(self.hero): gid("hero")}
        for route in self.routes:
            spawns[tuple(route[0])] = gid("guard")
        patrol = {tuple(p): gid("path_point") for route in self.routes for p in route}
        layers = [
            ("Floor", lambda x, y: gid(self.floor[y][x]) if self.floor[y][x] else 0),
            ("Walls", lambda x, y: gid("wall") if self.wall[y][x] else 0),
            ("Boxes", lambda x, y: gid(self.box[y][x]) if self.box[y][x] else 0),
            ("Spawns", lambda x, y: spawns.get((x, y), 0)),
            ("Patrol", lambda x, y: patrol.get((x, y), 0)),
        ]
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
               'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="%d" '
               'nextobjectid="%d">' % (self.w, self.h, TILE_PX, TILE_PX, len(layers) + 2, len(self.routes) + 1),
               ' <properties>', '  <property name="title" value="%s"/>' % self.title, ' </properties>',
               ' <tileset firstgid="1" source="topdown.tsx"/>']
        for i, (name, cell) in enumerate(layers):
            out.append(' <layer id="%d" name="%s" width="%d" height="%d">' % (i + 1, name, self.w, self.h))
            out.append('  <data encoding="csv">')
            out.append(self.layer(cell))
            out.append('</data>')
            out.append(' </layer>')
        # One polyline per guard, through the centres of its route's cells, in walking order; a route
        # of three or more points is a loop back to its first.
        out.append(' <objectgroup id="%d" name="Routes">' % (len(layers) + 1))
        for g, route in enumerate(self.routes):
            px = [((x + 0.5) * TILE_PX, (y + 0.5) * TILE_PX) for x, y in route]
            ox, oy = px[0]
            points = " ".join("%g,%g" % (x - ox, y - oy) for x, y in px)
            out.append('  <object id="%d" name="Guard %d" type="Route" x="%g" y="%g">' % (g + 1, g + 1, ox, oy))
            out.append('   <properties>')
            out.append('    <property name="loop" type="bool" value="%s"/>' % ("true" if len(route) > 2 else "false"))
            out.append('   </properties>')
            out.append('   <polyline points="%s"/>' % points)
            out.append('  </object>')
        out.append(' </objectgroup>')
        out.append('</map>')
        return "\n".join(out) + "\n"

    def template(self):
        return {"$type": "Template", "root": {"name": self.title, "components": [
            {"$type": "LevelObject", "id": 1, "Preset": "topdown/level_preset.json", "Ref": 2,
             "StartPoint": 14},
            {"$type": "LevelRef", "id": 2, "navigationSurface": 3, "rootFloor": 10, "rootObjects": 11,
             "rootColliders": 12},
            {"$type": "NavMeshSurface", "id": 3, "collectFromColliders": True, "alsoRenderMeshes": True,
             "agentRadius": 0.3, "agentHeight": 1.2, "agentClimb": 0.2, "cellSize": 0.1, "cellHeight": 0.05,
             "minRegionArea": 0.5},
            {"$type": "LevelTileMap", "map": "tilemaps/%s.tmx" % self.name},
            {"$type": "LevelGenerateLogic"}],
            # Every level names where it starts: here the hero's cell, as drawn by this tool.
            "children": [{"name": "Floor", "id": 10}, {"name": "Objects", "id": 11},
                         {"name": "Colliders", "id": 12},
                         {"name": "Start", "id": 13,
                          "position": [self.hero[0], 0, self.h - 1 - self.hero[1]],
                          "components": [{"$type": "LevelPointMoveRef", "id": 14}]}]}}


def warehouse():
    # A loading office, a crate hall watched by two guards, a back store with a third.
    L = Level("warehouse", "Warehouse", 24, 16)
    L.room(0, 0, 23, 15)
    L.room(0, 0, 6, 5, "floor_wood")            # the office the hero starts in
    L.door(6, 3, 2, vertical=True)
    L.walls(0, 8, 6, 8)
    L.door(3, 8)
    L.walls(6, 8, 6, 15)
    L.door(6, 11, 2, vertical=True)
    L.walls(6, 9, 11, 9)
    L.walls(14, 9, 23, 9)
    L.crates([(9, 2), (10, 2), (9, 3), (10, 3), (15, 2), (16, 2), (15, 3), (16, 3), (9, 6), (10, 6), (16, 6), (17, 6)])
    L.crates([(20, 5)], "barrels")
    L.crates([(9, 12), (11, 12), (13, 12), (15, 12), (17, 12), (19, 12)])
    L.crates([(2, 13), (3, 13), (21, 11), (22, 14)], "barrels")
    L.hero = (2, 2)
    L.guard((12, 4), (20, 4), (20, 1), (12, 1))
    L.guard((12, 7), (22, 7))
    L.guard((8, 11), (20, 11), (20, 14), (8, 14))
    return L


def barracks():
    # Four dormitories off a central hall, an armoury at the north, an exit yard at the south.
    L = Level("barracks", "Barracks", 32, 32)
    L.room(0, 0, 31, 31)
    for x0 in (0, 20):
        for y0 in (6, 18):
            L.room(x0, y0, x0 + 11, y0 + 12 if y0 == 18 else y0 + 12, "floor_wood")
    L.room(0, 0, 31, 6)                          # armoury along the north wall
    L.door(5, 6, 2); L.door(25, 6, 2)
    L.door(11, 11, 2, vertical=True); L.door(20, 11, 2, vertical=True)
    L.door(11, 23, 2, vertical=True); L.door(20, 23, 2, vertical=True)
    L.walls(0, 18, 11, 18); L.walls(20, 18, 31, 18)
    L.door(5, 18, 2); L.door(25, 18, 2)
    L.door(15, 6, 2)
    L.crates([(3, 2), (4, 2), (8, 2), (9, 2), (14, 3), (17, 3), (22, 2), (23, 2), (27, 2), (28, 2)])
    L.crates([(3, 9), (3, 13), (8, 9), (8, 13), (23, 9), (23, 13), (28, 9), (28, 13)])
    L.crates([(3, 21), (8, 26), (23, 26), (28, 21), (4, 27), (27, 27)], "barrels")
    L.crates([(14, 12), (17, 12), (14, 20), (17, 20), (15, 27), (16, 27)])
    L.hero = (15, 29)
    L.guard((13, 8), (13, 25), (18, 25), (18, 8))
    L.guard((2, 4), (12, 4), (12, 5), (2, 5))
    L.guard((19, 3), (29, 3), (29, 5), (19, 5))
    L.guard((6, 8), (6, 16), (9, 16), (9, 8))
    L.guard((22, 24), (29, 24), (29, 29), (22, 29))
    return L


def compound():
    # A walled compound: a gatehouse at the south, a crate yard, two warehouses, a command block in
    # the north-east and a storage maze in the north-west; six guards.
    L = Level("compound", "Compound", 48, 48)
    L.room(0, 0, 47, 47)
    L.room(18, 40, 29, 47)                       # gatehouse, the hero enters here
    L.door(22, 40, 4)
    L.room(2, 24, 16, 37, "floor_wood")          # west warehouse
    L.door(16, 29, 3, vertical=True); L.door(8, 24, 2)
    L.room(31, 24, 45, 37, "floor_wood")         # east warehouse
    L.door(31, 30, 3, vertical=True); L.door(38, 37, 2)
    L.room(28, 2, 45, 17)                        # command block
    L.walls(28, 9, 38, 9); L.door(32, 9, 2)
    L.walls(38, 2, 38, 9); L.door(38, 5, 2, vertical=True)
    L.door(28, 12, 3, vertical=True); L.door(34, 17, 2)
    L.room(2, 2, 20, 17)                         # storage maze
    L.door(20, 13, 2, vertical=True); L.door(10, 17, 2)
    for x in (6, 10, 14):
        L.walls(x, 2, x, 12)
    L.door(6, 9, 2, vertical=True); L.door(10, 4, 2, vertical=True); L.door(14, 8, 2, vertical=True)
    # The yard: rows of crates with gaps, cover between the gate and the buildings.
    L.crates([(20, 22), (21, 22), (26, 22), (27, 22), (20, 30), (21, 30), (26, 30), (27, 30)])
    L.crates([(23, 26), (24, 26), (19, 35), (28, 35), (23, 19), (24, 19)])
    L.crates([(22, 44), (25, 44), (40, 44), (41, 44), (6, 42), (7, 42)], "barrels")
    L.crates([(5, 27), (6, 27), (12, 27), (13, 27), (5, 33), (6, 33), (12, 33), (13, 33)])
    L.crates([(34, 27), (35, 27), (41, 27), (42, 27), (34, 34), (35, 34), (41, 34), (42, 34)])
    L.crates([(31, 5), (35, 5), (42, 12), (42, 14), (4, 5), (8, 12), (12, 5), (17, 10)])
    L.crates([(31, 14), (36, 14)], "barrels")
    L.hero = (23, 45)
    L.guard((18, 38), (29, 38), (29, 20), (18, 20))
    L.guard((3, 25), (15, 25), (15, 36), (3, 36))
    L.guard((32, 36), (44, 36), (44, 25), (32, 25))
    L.guard((29, 10), (37, 10), (37, 16), (29, 16))
    L.guard((39, 3), (44, 3), (44, 8), (39, 8))
    L.guard((3, 14), (19, 14), (19, 16), (3, 16))
    L.guard((35, 41), (45, 41), (45, 45), (35, 45))
    return L


LEVELS = [warehouse, barracks, compound]

# --- writing --------------------------------------------------------------------------------------


def dump(obj):
    return json.dumps(obj, indent=1) + "\n"


def files(maps):
    out = {}
    for name, color in MATERIALS.items():
        out["topdown/materials/%s.json" % name] = dump({"$type": "Material", "shader": "Lit", "color": color})
    out["topdown/meshes/floor.mesh"] = dump({"shape": "Plane", "size": [1, 1, 1], "subdivisions": 1})
    for file, title, arms, borders in WALLS:
        out["topdown/pieces/%s.json" % file] = dump(wall_template(title, arms, borders))
    out["topdown/pieces/floor_stone.json"] = dump(floor_template("Floor Stone", "floor_stone"))
    out["topdown/pieces/floor_wood.json"] = dump(floor_template("Floor Wood", "floor_wood"))
    for file, tmpl in BOXES.items():
        out["topdown/pieces/%s.json" % file] = dump(tmpl)
    for name, pieces in PRESETS.items():
        out["topdown/presets/%s.json" % name] = dump(
            {"$type": "ObjPreset", "templates": ["topdown/pieces/%s.json" % p for p in pieces]})
    items = [{"tile": tile_ref(t), "preset": ("topdown/presets/%s.json" % p) if p else None} for t, p in TILE_PRESETS]
    out["topdown/tilemap_preset.json"] = dump({"$type": "TileMapPreset",
                                               "tileHero": {"tile": tile_ref("hero")},
                                               "tilePathPoint": {"tile": tile_ref("path_point")},
                                               "tileItems": items})
    out["topdown/level_preset.json"] = dump({"$type": "LevelPreset", "tileMapSet": "topdown/tilemap_preset.json"})
    out["tilemaps/topdown.tsx"] = tileset_tsx()
    for make in LEVELS:
        level = make()
        problems = level.check()
        if problems:
            sys.exit("%s:\n%s\n  %s" % (level.name, level.ascii(), "\n  ".join(problems)))
        if maps:
            out["tilemaps/%s.tmx" % level.name] = level.tmx()
        out["topdown/levels/%s.json" % level.name] = dump(level.template())
    return out


def main():
    check = "--check" in sys.argv[1:]
    if "--show" in sys.argv[1:]:
        for make in LEVELS:
            print(make().ascii() + "\n")
        return
    stale = []
    for rel, text in files("--maps" in sys.argv[1:]).items():
        path = os.path.join(ASSETS, rel)
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    if stale:
        sys.exit("out of date (run tools/tilemaps/make_tilemaps.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
