#!/usr/bin/env python3
"""Writes the campaign's generated content: primitive meshes, palettes, the mech's model and walk
animation, the five level templates and the "Game" scene.

    python3 tools/levels/make_content.py            # rewrite the files under assets/
    python3 tools/levels/make_content.py --check    # fail if a committed file differs

Deterministic (each level has its own seed), standard library only. Every route is walked here with
the game's walking rules (30 degrees per second of turn, 3 x SpeedMove units per second, a waypoint
taken within one frame's step, the waypoint after a battle point skipped) before anything is written:
a route the mech cannot follow, a battle point it never reaches, a prop in its way or a level grown
past its object budget stops the tool with the reason.
"""
import argparse
import json
import math
import os
import random
import sys

# The sibling modules, however this file is loaded (tools/units loads it by path for its helpers).
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cockpit  # noqa: E402
from scene_build import ASSETS, Ids, Output, count_objects, dump, lit, mesh, obj, r3, renumber, shape


# The walking rules the routes are checked against (MechMoveLogic, MechPreset defaults).
SPEED_MOVE = 10.0
STEPS_PER_SPEED = 3.0
TURN_RATE = 30.0  # degrees per second
CHECK_DT = 1.0 / 60.0
ROAD_WIDTH = 12.0
CLEARANCE = 9.0  # from the walked line to the nearest prop edge: the mech is about 6 wide
MAX_OBJECTS = 320  # instantiation of a level stays far below a millisecond at this size

# --- meshes and materials ---------------------------------------------------------------------------

MESHES = {
    "box": {"shape": "Box", "size": [1, 1, 1]},
    "cylinder": {"shape": "Cylinder", "radius": 0.5, "height": 1, "segments": 24},
    "cylinder_low": {"shape": "Cylinder", "radius": 0.5, "height": 1, "segments": 8},
    "disc": {"shape": "Cylinder", "radius": 0.5, "height": 1, "segments": 48},
    "cone": {"shape": "Cone", "radius": 0.5, "height": 1, "segments": 16},
    "cone_low": {"shape": "Cone", "radius": 0.5, "height": 1, "segments": 7},
    "rock": {"shape": "Sphere", "radius": 0.5, "segments": 7, "rings": 5},
    "dome": {"shape": "Sphere", "radius": 0.5, "segments": 20, "rings": 10},
    "capsule": {"shape": "Capsule", "radius": 0.5, "height": 2, "segments": 16, "rings": 4},
    "ground": {"shape": "Plane", "size": [1, 1, 1], "subdivisions": 16},
    "quad": {"shape": "Quad", "size": [1, 1, 1]},  # faces -z: seen from behind, culled from in front
    # The cockpit's large panels, divided into cells about 0.4 m across at their scale, so that
    # their highlight can be worked out per vertex (see per_vertex_highlight): within 4 levels of
    # the per-pixel one in battle screenshots; cells twice as large show up to 15.
    "cockpit_roof": {"shape": "Box", "size": [1, 1, 1], "divisions": [8, 1, 4]},
    "cockpit_wall": {"shape": "Box", "size": [1, 1, 1], "divisions": [1, 4, 4]},
    "cockpit_pillar": {"shape": "Box", "size": [1, 1, 1], "divisions": [1, 4, 1]},
    "cockpit_dashboard": {"shape": "Box", "size": [1, 1, 1], "divisions": [8, 2, 2]},
}


def receives_decals(material):
    """A lit material tinted by the ground decals over it (the battle zones): for the ground and
    the road, which the zones lie on."""
    material.setdefault("floats", {})["ReceivesDecals"] = 1
    return material


# The battle zone: a faint red circle of the detection radius, tinting the ground and the road
# beneath it (a GroundDecal, colour and opacity), 0.5 across the battle point's unit scale.
ZONE_COLOR = [0.95, 0.12, 0.08, 0.16]


def per_vertex_highlight(material):
    """A lit material whose highlight is worked out at the vertices: for finely divided meshes near
    the eye, where the per-pixel highlight is most of what their many pixels cost."""
    material["floats"]["HighlightPerVertex"] = 1
    return material


COMMON_MATERIALS = {
    "beacon_amber": lit([0.35, 0.22, 0.05], emissive=[1.0, 0.62, 0.12]),
    "beacon_green": lit([0.1, 0.3, 0.12], emissive=[0.25, 1.0, 0.4]),
    "battle_red": lit([0.4, 0.05, 0.04], emissive=[1.0, 0.16, 0.1]),
    "post_steel": lit([0.32, 0.33, 0.35], specular=0.3),
    "cover_olive": lit([0.33, 0.34, 0.24]),
    "cover_rust": lit([0.45, 0.27, 0.17]),
    "mech_hull": lit([0.42, 0.45, 0.40], specular=0.35),
    "mech_dark": lit([0.16, 0.17, 0.18], specular=0.25),
    "mech_accent": lit([0.85, 0.45, 0.1], specular=0.2),
    "mech_visor": lit([0.05, 0.2, 0.25], specular=0.8, emissive=[0.1, 0.55, 0.7]),
    "cockpit_frame": per_vertex_highlight(lit([0.14, 0.15, 0.16], specular=0.3)),
    "cockpit_dash": per_vertex_highlight(lit([0.1, 0.11, 0.12], specular=0.15)),
    "indicator_green": lit([0.05, 0.2, 0.08], emissive=[0.2, 0.9, 0.35]),
    "indicator_amber": lit([0.2, 0.12, 0.02], emissive=[1.0, 0.6, 0.12]),
    "indicator_cyan": lit([0.02, 0.12, 0.16], emissive=[0.15, 0.7, 0.9]),
}

# --- geometry helpers -------------------------------------------------------------------------------


def yaw_of(dx, dz):
    """Yaw in degrees that turns +z toward (dx, dz): positive yaw turns +z toward +x."""
    return math.degrees(math.atan2(dx, dz))


def dist_point_segment(px, pz, ax, az, bx, bz):
    vx, vz = bx - ax, bz - az
    wx, wz = px - ax, pz - az
    L2 = vx * vx + vz * vz
    t = 0.0 if L2 == 0 else max(0.0, min(1.0, (wx * vx + wz * vz) / L2))
    cx, cz = ax + t * vx, az + t * vz
    return math.hypot(px - cx, pz - cz)


def walk_route(route, battles, name):
    """The mech's walk over the route with the walking rules, the walk control held throughout.

    Battle points are detected at distance <= radius; the mech then turns to face the point (the
    aiming logic's end state), and after the battle heads for the waypoint after the one it was
    heading for. Returns the sampled path and, per battle point, the distance left to the skipped
    waypoint at detection."""
    x, z = route[0]
    yaw = yaw_of(route[1][0] - x, route[1][1] - z)
    target = 1
    done = [False] * len(battles)
    detected_at = [None] * len(battles)
    samples = [(x, z)]
    step = SPEED_MOVE * STEPS_PER_SPEED * CHECK_DT
    t = 0.0
    while True:
        t += CHECK_DT
        if t > 120:
            raise SystemExit("%s: the mech does not reach the end of the route in 120 s (stuck at "
                             "(%.0f, %.0f) heading for waypoint %d)" % (name, x, z, target))
        for i, (bx, bz, radius) in enumerate(battles):
            if not done[i] and math.hypot(bx - x, bz - z) <= radius:
                done[i] = True
                if target >= len(route):
                    raise SystemExit("%s: battle point %d is detected after the last waypoint" % (name, i + 1))
                detected_at[i] = (target, math.hypot(route[target][0] - x, route[target][1] - z), (x, z))
                yaw = yaw_of(bx - x, bz - z)
                target += 1
                break
        if target >= len(route):
            break
        tx, tz = route[target]
        wanted = yaw_of(tx - x, tz - z)
        diff = (wanted - yaw + 180) % 360 - 180
        turn = TURN_RATE * CHECK_DT
        yaw += max(-turn, min(turn, diff))
        d = math.hypot(tx - x, tz - z)
        if d <= step:
            target += 1
            continue
        x += math.sin(math.radians(yaw)) * step
        z += math.cos(math.radians(yaw)) * step
        samples.append((x, z))
    for i, d in enumerate(detected_at):
        if d is None:
            raise SystemExit("%s: battle point %d is never reached by the mech" % (name, i + 1))
    return samples, detected_at


class Clearance:
    """Keeps props off the mech's walked line, off each other and out of the battle zones' middle."""

    def __init__(self, samples, battles):
        self.samples = samples[::6]
        self.battles = battles
        self.placed = []

    def free(self, x, z, radius, keep_from_zones=True):
        for sx, sz in self.samples:
            if abs(sx - x) < 80 and abs(sz - z) < 80 and math.hypot(sx - x, sz - z) < radius + CLEARANCE:
                return False
        if keep_from_zones:
            for bx, bz, br in self.battles:
                if math.hypot(bx - x, bz - z) < br + radius:
                    return False
        for px, pz, pr in self.placed:
            if math.hypot(px - x, pz - z) < pr + radius + 2:
                return False
        return True

    def take(self, x, z, radius):
        self.placed.append((x, z, radius))


def lateral(route, rng, near, far):
    """A point beside a random place on the route, `near` to `far` units to either side."""
    i = rng.randrange(len(route) - 1)
    (ax, az), (bx, bz) = route[i], route[i + 1]
    t = rng.random()
    px, pz = ax + (bx - ax) * t, az + (bz - az) * t
    L = math.hypot(bx - ax, bz - az)
    nx, nz = (bz - az) / L, -(bx - ax) / L
    side = rng.choice((-1, 1))
    d = rng.uniform(near, far) * side
    return px + nx * d, pz + nz * d


# --- the mech ---------------------------------------------------------------------------------------

HIP_HEIGHT = 7.0


def mech_model(ids):
    """The walking model: hips carry the legs and the torso, the torso the head. The root carries the
    animator, the step events' receiver and the MechRef. Dimensions in units; feet at y = 0."""
    m = {k: "materials/common/%s.json" % k for k in ("mech_hull", "mech_dark", "mech_accent", "mech_visor")}
    animator_id, ref_id, hips_id, head_id = ids.take(), ids.take(), ids.take(), ids.take()

    def leg(side, sx):
        knee = obj("Knee " + side, [0, -3.5, 0], children=[
            shape("Shin " + side, "box", m["mech_hull"], [0, -1.6, -0.2], [1.3, 3.4, 1.5]),
            shape("Shin Guard " + side, "box", m["mech_accent"], [0, -1.2, 0.62], [0.9, 2.0, 0.2]),
            shape("Foot " + side, "box", m["mech_dark"], [0, -3.25, 0.5], [1.9, 0.5, 3.0]),
        ])
        return obj("Leg " + side, [sx, -0.2, 0], children=[
            shape("Hip Joint " + side, "capsule", m["mech_dark"], [0, 0, 0], [1.1, 0.55, 1.1], [0, 0, 90]),
            shape("Thigh " + side, "box", m["mech_hull"], [0, -1.75, 0.1], [1.4, 3.3, 1.7]),
            shape("Knee Joint " + side, "capsule", m["mech_dark"], [0, -3.5, 0], [1.0, 0.5, 1.0], [0, 0, 90]),
            knee,
        ])

    head = obj("Head", [0, 2.6, 0.4], ident=head_id, children=[
        shape("Head Shell", "box", m["mech_hull"], [0, 0.4, 0.2], [3.2, 1.9, 3.4]),
        # One-sided and facing outward: the pilot's eye sits inside the shell, and a solid visor
        # would fill the whole windshield with its back face.
        shape("Visor", "quad", m["mech_visor"], [0, 0.55, 1.91], [2.4, 0.6, 1], [0, 180, 0]),
        shape("Head Stripe", "box", m["mech_accent"], [0, 1.38, 0.2], [0.5, 0.08, 3.0]),
    ])
    torso = obj("Torso", [0, 1.0, 0], children=[
        shape("Chest", "box", m["mech_hull"], [0, 1.2, 0], [4.6, 2.6, 3.6]),
        shape("Chest Plate", "box", m["mech_accent"], [0, 1.4, 1.82], [2.0, 1.2, 0.12]),
        shape("Waist", "cylinder", m["mech_dark"], [0, -0.1, 0], [2.6, 0.8, 2.4]),
        shape("Arm Pod L", "box", m["mech_hull"], [-3.1, 0.7, 0.2], [1.4, 1.4, 3.0]),
        shape("Arm Pod R", "box", m["mech_hull"], [3.1, 0.7, 0.2], [1.4, 1.4, 3.0]),
        head,
    ])
    hips = obj("Hips", [0, HIP_HEIGHT, 0], ident=hips_id, children=[
        shape("Pelvis", "box", m["mech_dark"], [0, 0.1, 0], [3.4, 1.0, 2.2]),
        leg("L", -1.9),
        leg("R", 1.9),
        torso,
    ])
    root = obj("Mech Model", components=[
        {"$type": "MechRef", "id": ref_id, "AnimController": animator_id, "Legs": hips_id,
         "CockpitRoot": head_id},
        {"$type": "Animator", "id": animator_id, "controller": "mech/mech_animator.json"},
        {"$type": "AnimationEvents"},
    ], children=[hips])
    return root, ref_id, head_id


def walk_clip():
    """One stride cycle of a second at the walking speed setting: a step each half, footfalls a little
    after each heel strike. Positive pitch swings a hanging leg backward."""
    def ch(path, prop, keys):
        return {"path": path, "property": prop, "keys": [r3(k) for k in keys]}
    L, R = "Hips/Leg L", "Hips/Leg R"
    return {
        "$type": "AnimationClip", "length": 1.0, "loop": True,
        "channels": [
            ch(L, "LocalRotation", [[0, -24, 0, 0], [0.5, 24, 0, 0], [1, -24, 0, 0]]),
            ch(R, "LocalRotation", [[0, 24, 0, 0], [0.5, -24, 0, 0], [1, 24, 0, 0]]),
            ch(L + "/Knee L", "LocalRotation",
               [[0, 6, 0, 0], [0.25, 12, 0, 0], [0.5, 18, 0, 0], [0.75, 48, 0, 0], [1, 6, 0, 0]]),
            ch(R + "/Knee R", "LocalRotation",
               [[0, 18, 0, 0], [0.25, 48, 0, 0], [0.5, 6, 0, 0], [0.75, 12, 0, 0], [1, 18, 0, 0]]),
            ch("Hips", "LocalPosition",
               [[0, 0, HIP_HEIGHT, 0], [0.1, 0, HIP_HEIGHT - 0.22, 0], [0.3, 0, HIP_HEIGHT + 0.12, 0],
                [0.5, 0, HIP_HEIGHT, 0], [0.6, 0, HIP_HEIGHT - 0.22, 0], [0.8, 0, HIP_HEIGHT + 0.12, 0],
                [1, 0, HIP_HEIGHT, 0]]),
            ch("Hips/Torso", "LocalRotation", [[0, 0.6, 0, 1.2], [0.5, 0.6, 0, -1.2], [1, 0.6, 0, 1.2]]),
        ],
        "events": [{"time": 0.08, "operation": "FootStep"}, {"time": 0.58, "operation": "FootStep"}],
    }


def idle_clip():
    """The rest pose, so that a stop blends every walked part back to it."""
    return {
        "$type": "AnimationClip", "length": 1.0, "loop": True,
        "channels": [
            {"path": "Hips/Leg L", "property": "LocalRotation", "keys": [[0, 0, 0, 0]]},
            {"path": "Hips/Leg R", "property": "LocalRotation", "keys": [[0, 0, 0, 0]]},
            {"path": "Hips/Leg L/Knee L", "property": "LocalRotation", "keys": [[0, 0, 0, 0]]},
            {"path": "Hips/Leg R/Knee R", "property": "LocalRotation", "keys": [[0, 0, 0, 0]]},
            {"path": "Hips", "property": "LocalPosition", "keys": [[0, 0, HIP_HEIGHT, 0]]},
            {"path": "Hips/Torso", "property": "LocalRotation", "keys": [[0, 0, 0, 0]]},
        ],
    }


def mech_animator():
    # "Speed" is the walking speed setting (SpeedMove, 10, while walking): 0.1 x 10 plays the stride
    # cycle at its own pace, and a faster mech strides faster.
    return {
        "$type": "AnimatorController",
        "parameters": [{"name": "Speed", "type": "Float"}],
        "states": [
            {"name": "Idle", "clip": "mech/anims/idle.json",
             "transitions": [{"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater",
                                                            "threshold": 0.5}], "duration": 0.2}]},
            {"name": "Walk", "clip": "mech/anims/walk.json", "speed": 0.1, "speedParameter": "Speed",
             "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less",
                                                            "threshold": 0.5}], "duration": 0.3}]},
        ],
    }


# --- palettes and levels ----------------------------------------------------------------------------

PALETTES = {
    "desert": {
        "ground": lit([0.80, 0.66, 0.45]), "road": lit([0.58, 0.46, 0.33]),
        "rock_a": lit([0.66, 0.42, 0.28]), "rock_b": lit([0.52, 0.36, 0.27]),
        "building_a": lit([0.86, 0.77, 0.62]), "building_b": lit([0.74, 0.58, 0.42]),
        "roof": lit([0.62, 0.48, 0.34]), "mountain": lit([0.70, 0.52, 0.38]),
        "foliage": lit([0.42, 0.52, 0.28]), "trunk": lit([0.40, 0.30, 0.20]),
    },
    "forest": {
        "ground": lit([0.34, 0.50, 0.27]), "road": lit([0.47, 0.38, 0.28]),
        "rock_a": lit([0.50, 0.50, 0.48]), "rock_b": lit([0.40, 0.42, 0.41]),
        "building_a": lit([0.56, 0.39, 0.25]), "building_b": lit([0.66, 0.56, 0.44]),
        "roof": lit([0.48, 0.20, 0.16]), "mountain": lit([0.36, 0.45, 0.38]),
        "foliage": lit([0.16, 0.36, 0.18]), "trunk": lit([0.35, 0.24, 0.15]),
    },
    "arctic": {
        "ground": lit([0.90, 0.93, 0.97], specular=0.2), "road": lit([0.60, 0.66, 0.74]),
        "rock_a": lit([0.34, 0.37, 0.42]), "rock_b": lit([0.45, 0.49, 0.55]),
        "building_a": lit([0.56, 0.61, 0.66], specular=0.4), "building_b": lit([0.86, 0.42, 0.14]),
        "roof": lit([0.80, 0.84, 0.90]), "mountain": lit([0.78, 0.84, 0.92]),
        "foliage": lit([0.20, 0.34, 0.30]), "trunk": lit([0.30, 0.24, 0.20]),
    },
    "volcanic": {
        "ground": lit([0.26, 0.23, 0.22]), "road": lit([0.42, 0.34, 0.29]),
        "rock_a": lit([0.17, 0.15, 0.15]), "rock_b": lit([0.32, 0.25, 0.22]),
        "building_a": lit([0.50, 0.48, 0.45]), "building_b": lit([0.38, 0.36, 0.34]),
        "roof": lit([0.30, 0.28, 0.27]), "mountain": lit([0.22, 0.19, 0.19]),
        "foliage": lit([0.3, 0.3, 0.3]), "trunk": lit([0.12, 0.1, 0.1]),
        "lava": lit([0.5, 0.12, 0.02], emissive=[1.0, 0.35, 0.05]),
    },
    "city": {
        "ground": lit([0.52, 0.52, 0.54]), "road": lit([0.24, 0.25, 0.27]),
        "rock_a": lit([0.46, 0.45, 0.44]), "rock_b": lit([0.58, 0.56, 0.52]),
        "building_a": lit([0.46, 0.51, 0.59], specular=0.3), "building_b": lit([0.63, 0.60, 0.56]),
        "roof": lit([0.30, 0.32, 0.35]), "mountain": lit([0.48, 0.52, 0.60]),
        "foliage": lit([0.28, 0.42, 0.26]), "trunk": lit([0.3, 0.25, 0.2]),
        "windows": lit([0.12, 0.14, 0.18], specular=0.6, emissive=[0.22, 0.3, 0.4]),
    },
}
for _palette in PALETTES.values():
    for _name in ("ground", "road"):
        receives_decals(_palette[_name])

# Routes in (x, z), y = 0. Turns stay under about 40 degrees and legs over 100 units: the mech turns
# 30 degrees a second at 30 units a second, a circle of about 57 units radius, and a waypoint inside
# that circle would be orbited for ever. Battle points: (x, z, radius); a point's x-scale is twice
# its radius. Battles are (waypoint, side, radius): the point sits beside the leg into that waypoint
# (side -1 left, +1 right), its middle a few units short of it, so that the mech detects it shortly
# before the waypoint, which it then skips.
LEVELS = [
    {
        "name": "Level 1", "title": "Dust Flats", "palette": "desert", "seed": 11,
        "sun": {"rotation": [42, -35, 0], "color": [1.0, 0.9, 0.74], "intensity": 1.15},
        "route": [(0, 0), (0, 110), (60, 200), (60, 320), (-10, 420), (-10, 540), (50, 640), (50, 750)],
        "battles": [(2, 1, 32), (4, 1, 36), (6, 1, 34)],
        "buildings": 26, "rocks": 46, "trees": 8, "mountains": 16, "style": "flat",
    },
    {
        "name": "Level 2", "title": "Greenwood Pass", "palette": "forest", "seed": 23,
        "sun": {"rotation": [50, 25, 0], "color": [1.0, 0.97, 0.9], "intensity": 1.05},
        "route": [(0, 0), (0, 120), (-55, 215), (-55, 330), (10, 430), (70, 530), (70, 650), (20, 750)],
        "battles": [(2, -1, 34), (4, 1, 32), (6, 1, 36)],
        "buildings": 16, "rocks": 30, "trees": 46, "mountains": 16, "style": "gable",
    },
    {
        "name": "Level 3", "title": "Frost Ridge", "palette": "arctic", "seed": 37,
        "sun": {"rotation": [30, -60, 0], "color": [0.86, 0.93, 1.0], "intensity": 1.0},
        "route": [(0, 0), (0, 100), (50, 195), (110, 290), (110, 410), (40, 505), (40, 620), (-20, 720),
                  (-20, 820)],
        "battles": [(2, -1, 30), (4, 1, 36), (6, -1, 34)],
        "buildings": 18, "rocks": 40, "trees": 24, "mountains": 18, "style": "dome",
    },
    {
        "name": "Level 4", "title": "Ashfall", "palette": "volcanic", "seed": 41,
        "sun": {"rotation": [28, 40, 0], "color": [1.0, 0.66, 0.5], "intensity": 1.1},
        "route": [(0, 0), (0, 115), (-60, 205), (-60, 320), (0, 415), (65, 505), (65, 625), (0, 720)],
        "battles": [(2, -1, 35), (4, -1, 34), (6, 1, 36)],
        "buildings": 18, "rocks": 56, "trees": 0, "mountains": 18, "style": "ruin", "lava": 14,
    },
    {
        "name": "Level 5", "title": "Iron City", "palette": "city", "seed": 53,
        "sun": {"rotation": [36, 70, 0], "color": [1.0, 0.86, 0.72], "intensity": 1.1},
        "route": [(0, 0), (0, 130), (45, 230), (45, 360), (-20, 460), (-20, 590), (35, 690), (35, 800)],
        "battles": [(2, 1, 34), (4, -1, 33), (6, 1, 35)],
        "buildings": 40, "rocks": 26, "trees": 10, "mountains": 12, "style": "tower",
    },
]


# Enemy units (the units' own templates, units/*.json) around each battle point: what each level
# fields, and how many at its first battle point (one more at each later one). Radii keep them off
# props and each other; the slowest units may stand nearer the mech than the fast ones.
UNIT_KINDS = {  # template: (clearance radius, nearest distance to the mech at detection)
    "soldier": (1.5, 40), "buggy": (3.5, 55), "tank": (4.5, 34), "tower": (3.5, 30),
    "hangar_buggy": (7.5, 40), "hangar_tank": (7.5, 40),
}
LEVEL_UNITS = [  # the campaign ramps: no fast buggies before level 3
    (["soldier", "soldier", "tower"], 3),
    (["soldier", "tank", "soldier"], 3),
    (["tank", "tower", "soldier", "buggy"], 3),
    (["tank", "buggy", "tower", "hangar_buggy"], 4),
    (["tower", "tank", "hangar_tank", "soldier", "buggy"], 4),
]
AIM_SPREAD = 36  # degrees either side of the battle point's middle, as the mech sees it: the cockpit turns 40


def place_units(level_index, battles, detected, clear, seed):
    """Units for each battle point, inside its radius (where detection gathers them), in front of
    the mech within the cockpit's turn, and far enough that a running unit does not reach the
    failing distance at once. Returns one list of template instances per battle point."""
    rng = random.Random(seed * 7 + 1)  # its own stream: the props' placement stays as it was
    kinds, first = LEVEL_UNITS[level_index]
    out = []
    for bi, (bx, bz, radius) in enumerate(battles):
        mx, mz = detected[bi][2]
        facing = yaw_of(bx - mx, bz - mz)
        placed = []
        want = first + bi
        tries = 0
        while len(placed) < want and tries < 2000:
            tries += 1
            kind = kinds[(len(placed) + tries // 250) % len(kinds)]  # a kind with no room gives way
            keep, nearest = UNIT_KINDS[kind]
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0.05, 0.95) * radius
            x, z = bx + math.sin(a) * d, bz + math.cos(a) * d
            to_mech = math.hypot(x - mx, z - mz)
            off = (yaw_of(x - mx, z - mz) - facing + 180) % 360 - 180
            if to_mech < nearest or abs(off) > AIM_SPREAD or not clear.free(x, z, keep, keep_from_zones=False):
                continue
            clear.take(x, z, keep)
            placed.append({"template": "units/%s.json" % kind, "name": "Unit %d" % (len(placed) + 1),
                           "position": r3([x, 0, z]), "rotation": r3([0, yaw_of(mx - x, mz - z), 0])})
        if len(placed) < want:
            raise SystemExit("level %d: battle point %d has room for %d of %d units"
                             % (level_index + 1, bi + 1, len(placed), want))
        out.append(placed)
    return out


def palette_material(palette, name):
    return "materials/%s/%s.json" % (palette, name)


def place_battle(route, waypoint, side, radius):
    """The middle of a battle point beside the leg into `waypoint`: 0.55 radius off the road's middle
    and 8 units short of the waypoint along the leg. Returns (x, z, radius)."""
    (ax, az), (bx, bz) = route[waypoint - 1], route[waypoint]
    L = math.hypot(bx - ax, bz - az)
    ux, uz = (bx - ax) / L, (bz - az) / L
    rx, rz = uz, -ux  # to the right of the walking direction
    off = 0.55 * radius * side
    return (bx - ux * 8 + rx * off, bz - uz * 8 + rz * off, radius)


def build_level(spec):
    name = spec["name"]
    route = spec["route"]
    battles = [place_battle(route, *b) for b in spec["battles"]]
    samples, detected = walk_route(route, battles, name)
    for i, (wp, left, _) in enumerate(detected):
        if wp != spec["battles"][i][0]:
            raise SystemExit("%s: battle point %d is detected on the way to waypoint %d, not %d"
                             % (name, i + 1, wp, spec["battles"][i][0]))
        if left > 60:
            raise SystemExit("%s: battle point %d is detected %.0f units before its waypoint; the mech "
                             "would skip too much of the route" % (name, i + 1, left))
    rng = random.Random(spec["seed"])
    pal = spec["palette"]
    P = lambda n: palette_material(pal, n)
    C = lambda n: "materials/common/%s.json" % n
    ids = Ids()
    clear = Clearance(samples, battles)

    xs = [p[0] for p in route]
    zs = [p[1] for p in route]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    extent = max(max(xs) - min(xs), max(zs) - min(zs)) + 1400

    level_object_id, level_ref_id = ids.take(), ids.take()
    ground_id, props_id, route_id = ids.take(), ids.take(), ids.take()

    # Waypoints: each faces the next (the start point's facing is the mech's at the load).
    point_ids = [ids.take() for _ in route]
    points = []
    for i, (x, z) in enumerate(route):
        if i + 1 < len(route):
            yaw = yaw_of(route[i + 1][0] - x, route[i + 1][1] - z)
        else:
            yaw = yaw_of(x - route[i - 1][0], z - route[i - 1][1])
        comp = {"$type": "LevelPointMoveRef", "id": point_ids[i]}
        if i + 1 < len(route):
            comp["NextPoint"] = point_ids[i + 1]
        children = []
        if 0 < i < len(route) - 1:
            for side, sx in (("L", -ROAD_WIDTH * 0.5 - 2), ("R", ROAD_WIDTH * 0.5 + 2)):
                children.append(shape("Marker " + side, "cylinder_low", C("beacon_amber"), [sx, 2.0, 0],
                                      [0.8, 4.0, 0.8]))
        elif i == len(route) - 1:
            for side, sx in (("L", -11), ("R", 11)):
                children.append(shape("Pylon " + side, "box", C("post_steel"), [sx, 12, 0], [2.2, 24, 2.2]))
                children.append(shape("Pylon Light " + side, "box", C("beacon_green"), [sx, 24.6, 0],
                                      [2.6, 1.2, 2.6]))
            children.append(shape("Gate Beam", "box", C("beacon_green"), [0, 22.5, 0], [20, 0.8, 0.8]))
        points.append(obj("Start Point" if i == 0 else ("End Point" if i == len(route) - 1 else "Point %d" % i),
                          [x, 0, z], [0, yaw, 0], components=[comp], children=children))

    # The road: one slab per leg and a disc on every bend, so the route reads from the cockpit.
    road = []
    for i in range(len(route) - 1):
        (ax, az), (bx, bz) = route[i], route[i + 1]
        L = math.hypot(bx - ax, bz - az)
        road.append(shape("Road %d" % (i + 1), "box", P("road"), [(ax + bx) / 2, 0.05, (az + bz) / 2],
                          [ROAD_WIDTH, 0.1, L], [0, yaw_of(bx - ax, bz - az), 0]))
    for i, (x, z) in enumerate(route):
        road.append(shape("Bend %d" % i, "disc", P("road"), [x, 0.05, z], [ROAD_WIDTH, 0.1, ROAD_WIDTH]))

    # Battle points: a faint red zone of the detection radius, a perimeter of red posts and some cover
    # for the units that gather there. Nothing tall stands at the middle: the mech turns to face it,
    # so a mast there would hide the units behind the crosshair.
    battle_objects = []
    for bi, (bx, bz, radius) in enumerate(battles):
        inner = [obj("Zone", [0, 0.15, 0], components=[
            {"$type": "GroundDecal", "radius": 0.5, "color": ZONE_COLOR}])]
        children = []
        for k in range(8):
            a = 2 * math.pi * k / 8 + 0.2
            px, pz = bx + math.sin(a) * radius, bz + math.cos(a) * radius
            on_road = any(dist_point_segment(px, pz, *route[j], *route[j + 1]) < ROAD_WIDTH * 0.5 + 1
                          for j in range(len(route) - 1))
            if on_road:
                continue
            children.append(shape("Perimeter %d" % (k + 1), "cylinder_low", C("battle_red"),
                                  [px, 1.25, pz], [0.7, 2.5, 0.7]))
        placed = 0
        tries = 0
        while placed < 4 and tries < 200:
            tries += 1
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0.35, 0.85) * radius
            px, pz = bx + math.sin(a) * d, bz + math.cos(a) * d
            if not clear.free(px, pz, 4.5, keep_from_zones=False):
                continue
            clear.take(px, pz, 4.5)
            placed += 1
            mat = C("cover_olive") if placed % 2 else C("cover_rust")
            if placed % 3 == 0:
                children.append(shape("Bunker %d" % placed, "box", mat, [px, 2.0, pz], [7, 4, 6],
                                      [0, math.degrees(a), 0], collider=True))
            else:
                children.append(shape("Barricade %d" % placed, "box", mat, [px, 1.3, pz], [8, 2.6, 1.4],
                                      [0, math.degrees(a) + 90, 0], collider=True))
        point = obj("Battle Point %d" % (bi + 1), [bx, 0, bz], scale=[2 * radius, 1, 2 * radius],
                    components=[{"$type": "LevelPointBattleRef"}], children=inner)
        battle_objects.append(obj("Battle Area %d" % (bi + 1), children=[point] + children))

    # Buildings in a few settlements beside the route.
    buildings = []
    style = spec["style"]
    sites = []
    for _ in range(max(2, spec["buildings"] // 6)):
        sites.append(lateral(route, rng, 45, 120))
    tries = 0
    while len(buildings) < spec["buildings"] * 2 and tries < 4000:
        tries += 1
        sx, sz = rng.choice(sites)
        x, z = sx + rng.uniform(-55, 55), sz + rng.uniform(-55, 55)
        w, d = rng.uniform(10, 22), rng.uniform(10, 22)
        h = {"flat": rng.uniform(6, 14), "gable": rng.uniform(6, 10), "dome": rng.uniform(6, 10),
             "ruin": rng.uniform(6, 22), "tower": rng.uniform(24, 80)}[style]
        if style == "tower":
            w, d = rng.uniform(14, 28), rng.uniform(14, 28)
        radius = math.hypot(w, d) / 2
        if not clear.free(x, z, radius):
            continue
        clear.take(x, z, radius)
        yaw = rng.choice((0, 15, 30, 45, 60, 75)) + rng.uniform(-4, 4)
        n = len(buildings) // 2 + 1
        mat = P("building_a") if rng.random() < 0.6 else P("building_b")
        buildings.append(shape("Building %d" % n, "box", mat, [x, h / 2, z], [w, h, d], [0, yaw, 0],
                               collider=True))
        if style == "flat":
            buildings.append(shape("Roof %d" % n, "box", P("roof"), [x, h + 0.3, z], [w + 1.2, 0.6, d + 1.2],
                                   [0, yaw, 0]))
        elif style == "gable":
            side = w * 0.72
            buildings.append(shape("Roof %d" % n, "box", P("roof"), [x, h, z], [side, side, d + 1.0],
                                   [0, yaw, 45]))
        elif style == "dome":
            buildings.append(shape("Dome %d" % n, "dome", P("roof"), [x, h, z], [w * 0.9, min(w, d) * 0.7, d * 0.9],
                                   [0, yaw, 0]))
        elif style == "ruin":
            buildings.append(shape("Rubble %d" % n, "box", P("building_b"), [x + w * 0.3, h * 0.2, z + d * 0.55],
                                   [w * 0.6, h * 0.4, d * 0.4], [6, yaw + 20, 8]))
        else:
            buildings.append(shape("Windows %d" % n, "box", P("windows"), [x, h * 0.55, z],
                                   [w + 0.2, h * 0.7, d + 0.2], [0, yaw, 0]))
            buildings.append(shape("Roof %d" % n, "box", P("roof"), [x, h + 0.5, z], [w * 0.8, 1.0, d * 0.8],
                                   [0, yaw, 0]))

    rocks = []
    tries = 0
    while len(rocks) < spec["rocks"] and tries < 4000:
        tries += 1
        x, z = lateral(route, rng, 16, 220)
        s = rng.uniform(3, 13) if rng.random() < 0.8 else rng.uniform(14, 26)
        sx, sy, sz = s * rng.uniform(0.8, 1.4), s * rng.uniform(0.45, 0.9), s * rng.uniform(0.8, 1.4)
        radius = max(sx, sz) / 2
        if not clear.free(x, z, radius):
            continue
        clear.take(x, z, radius)
        mat = P("rock_a") if rng.random() < 0.55 else P("rock_b")
        rocks.append(shape("Rock %d" % (len(rocks) + 1), "rock", mat, [x, sy * 0.3, z], [sx, sy, sz],
                           [rng.uniform(-8, 8), rng.uniform(0, 360), rng.uniform(-8, 8)]))

    trees = []
    tries = 0
    while len(trees) < spec["trees"] * 2 and tries < 4000:
        tries += 1
        x, z = lateral(route, rng, 18, 160)
        h = rng.uniform(9, 20)
        if not clear.free(x, z, h * 0.25):
            continue
        clear.take(x, z, h * 0.25)
        n = len(trees) // 2 + 1
        trees.append(shape("Trunk %d" % n, "cylinder_low", P("trunk"), [x, h * 0.15, z], [h * 0.08, h * 0.3, h * 0.08]))
        trees.append(shape("Crown %d" % n, "cone_low", P("foliage"), [x, h * 0.62, z], [h * 0.5, h * 0.8, h * 0.5],
                           [0, rng.uniform(0, 360), 0]))

    lava = []
    for k in range(spec.get("lava", 0)):
        for _ in range(200):
            x, z = lateral(route, rng, 25, 200)
            L = rng.uniform(20, 60)
            if clear.free(x, z, 4):
                lava.append(shape("Lava Vein %d" % (k + 1), "box", P("lava"), [x, 0.04, z], [rng.uniform(1.5, 4), 0.08, L],
                                  [0, rng.uniform(0, 180), 0]))
                break

    # Mountains: wide cones far out; the foot of each stays 40 units off the walked line, so that no
    # slope rises across the road or fills the windshield at a bend.
    mountains = []
    tries = 0
    while len(mountains) < spec["mountains"] and tries < 400:
        tries += 1
        x, z = lateral(route, rng, 260, 420)
        h = rng.uniform(70, 160)
        w = h * rng.uniform(1.6, 2.6)
        d = w * rng.uniform(0.8, 1.2)
        foot = max(w, d) / 2
        if min(math.hypot(sx - x, sz - z) for sx, sz in clear.samples) < foot + 40:
            continue
        mountains.append(shape("Mountain %d" % (len(mountains) + 1), "cone_low", P("mountain"), [x, h / 2 - 2, z],
                               [w, h, d], [0, rng.uniform(0, 360), 0]))

    for area, units in zip(battle_objects, place_units(LEVELS.index(spec), battles, detected, clear, spec["seed"])):
        area["children"].append(obj("Units", children=units))

    sun = spec["sun"]
    ground = shape("Ground", "ground", P("ground"), [cx, 0, cz], [extent, 1, extent], collider=False)
    ground["id"] = ground_id
    ground["components"].append({"$type": "BoxCollider", "center": [0, -0.5, 0]})
    props = obj("Props", ident=props_id, children=[
        obj("Buildings", children=buildings),
        obj("Rocks", children=rocks),
        obj("Trees", children=trees) if trees else None,
        obj("Lava", children=lava) if lava else None,
        obj("Mountains", children=mountains),
    ])
    props["children"] = [c for c in props["children"] if c]
    root = obj(name, components=[
        {"$type": "LevelObject", "id": level_object_id, "Ref": level_ref_id, "StartPoint": point_ids[0],
         "Title": spec["title"]},
        {"$type": "LevelRef", "id": level_ref_id, "rootFloor": ground_id, "rootObjects": props_id},
    ], children=[
        obj("Sun", rotation=sun["rotation"], components=[
            {"$type": "Light", "color": r3(sun["color"]) + [1], "intensity": sun["intensity"]}]),
        ground,
        obj("Route", ident=route_id, children=points),
        obj("Road", children=road),
        obj("Battle Areas", children=battle_objects),
        props,
    ])
    n = count_objects(root)
    if n > MAX_OBJECTS:
        raise SystemExit("%s: %d objects, over the budget of %d" % (name, n, MAX_OBJECTS))
    return {"$type": "Template", "root": root}, n, ids


# --- the game scene ---------------------------------------------------------------------------------


def load_asset(relative):
    """A hand-made or another tool's asset that the generated scene builds on."""
    with open(os.path.join(ASSETS, relative), encoding="utf-8") as f:
        return json.load(f)


def game_scene(level_template, model_template):
    ids = Ids()
    ids.next = 1000  # well clear of the systems' few ids, for reading
    store_ids = {k: ids.take() for k in ("game_root", "mech_object")}
    level_tree, level_map = renumber(level_template["root"], ids)
    level_object_id = [c["id"] for c in level_tree["components"] if c["$type"] == "LevelObject"][0]
    model_tree, model_map = renumber(model_template["root"], ids)
    model_ref_id = [c["id"] for c in model_tree["components"] if c["$type"] == "MechRef"][0]

    def find(o, name):
        if o["name"] == name:
            return o
        for c in o.get("children", []):
            f = find(c, name)
            if f:
                return f
        return None

    # The weapons (the weapons' own models) ride low on the arm pods, their housings half sunk in
    # the pods: looking ahead the pilot sees only their tracers rise from below the dash, and their
    # barrels come into the windshield's lower corners only looking down to a side, never over more
    # than 5% of it. The rotary pair one on each side, the heavy gun on the right, set further back
    # as its barrels are longer. Only the selected kind is shown (the cockpit swaps them), so
    # the heavy gun starts put away.
    torso = find(model_tree, "Torso")

    def weapon(model, name, position, scale, active):
        tree, mapping = renumber(load_asset("presets/weapons/models/%s.json" % model)["root"], ids)
        tree.update({"name": name, "position": r3(position), "scale": r3([scale] * 3)})
        if not active:
            tree["active"] = False
        torso["children"].append(tree)
        return [c["id"] for c in tree["components"] if c["$type"] == "WeaponObject"][0]

    cannon_l_id = weapon("rotary_cannon", "Rotary Cannon L", [-3.6, 0.5, 0.6], 1.3, True)
    cannon_r_id = weapon("rotary_cannon", "Rotary Cannon R", [3.6, 0.5, 0.6], 1.3, True)
    heavy_id = weapon("heavy_rotary", "Heavy Rotary", [3.5, 0.5, -0.3], 1.2, False)

    # The cockpit sits in the head at the pilot's eye; its turning object is what the cockpit
    # rotation pitches and yaws, starting in the walking pose.
    head = find(model_tree, "Head")
    inner, inner_refs = cockpit.interior(ids, {"rotary": cannon_l_id, "heavy": heavy_id})
    camera_ids = {k: ids.take() for k in ("object", "ref", "camera", "cockpit")}
    camera = obj("Pilot Camera", ident=None, components=[
        # 62 degrees high on 16:9; a narrower screen (4:3) keeps 16:9's width of view and sees more
        # roof and dash, a wider one (21:9) sees more of the side walls: the windshield, both guns
        # and every panel stay in view at every landscape shape.
        {"$type": "Camera", "id": camera_ids["camera"], "fieldOfView": 62, "fitAspect": 1.7778,
         "nearClipPlane": 0.05, "farClipPlane": 1200, "depth": 0},
        {"$type": "CameraObject", "id": camera_ids["object"], "Preset": "presets/camera.json", "Ref": camera_ids["ref"],
         "TargetObject": inner_refs["player_head"]},
        {"$type": "CameraRef", "id": camera_ids["ref"], "camera": camera_ids["camera"]},
        {"$type": "AudioListener"}])
    # The camera rides on the pilot's eye, so a follow step finds it on its target already.
    player_head = find(inner, "Player Head")
    player_head["children"] = [camera]
    look_at_walk = load_asset("presets/cockpit.json")["LookAtWalk"]  # the scene starts in the walking pose
    cockpit_object = obj("Cockpit", [0, 0.62, 1.1], [look_at_walk, 0, 0], components=[
        {"$type": "CockpitObject", "id": camera_ids["cockpit"], "Preset": "presets/cockpit.json",
         "RefInner": inner_refs["ref"]}], children=[inner])
    head["children"].append(cockpit_object)
    aim, aim_id = cockpit.aim_object(ids)

    start = level_template["root"]["children"][2]["children"][0]
    systems = obj("Systems", children=[
        obj("StoreSystem", components=[{"$type": "StoreSystem", "settings": "settings/store.json"},
                                       {"$type": "StoreLogic"}]),
        obj("GameSystem", components=[
            {"$type": "GameSystem", "settings": "settings/game.json", "data": {"RootGame": store_ids["game_root"]}},
            {"$type": "GameLogic"}]),
        obj("LevelSystem", components=[
            {"$type": "LevelSystem", "settings": "settings/level.json", "data": {"CurrentLevel": level_object_id}},
            {"$type": "LevelSaveLoadLogic"}]),
        obj("SoundSystem", components=[{"$type": "SoundSystem", "settings": "settings/sound.json"},
                                       {"$type": "SoundLogic"}, {"$type": "SoundStoreLogic"},
                                       {"$type": "MusicLogic"},
                                       {"$type": "UiTapSoundLogic", "Tap": "presets/sounds/ui_tap.json"}]),
        obj("VibrationSystem", components=[{"$type": "VibrationSystem", "settings": "settings/vibration.json"},
                                           {"$type": "VibrationLogic"}, {"$type": "VibrationStoreLogic"}]),
        obj("MechSystem", components=[
            {"$type": "MechSystem", "settings": "settings/mech.json",
             "data": {"MechObject": store_ids["mech_object"], "CurrentWeapon": cannon_l_id}},
            {"$type": "MechLogic"}, {"$type": "MechMoveLogic"}, {"$type": "MechDetectEnemyLogic"},
            {"$type": "MechBattleLogic"}, {"$type": "MechDamageLogic"}, {"$type": "BattleFailLogic"},
            {"$type": "MechSoundLogic", "MusicMenu": "presets/sounds/music_menu.json",
             "MusicBattle": "presets/sounds/music_battle.json", "SoundFail": "presets/sounds/level_fail.json",
             "SoundTurn": "presets/sounds/mech_turn.json"}]),
        obj("UnitsSystem", components=[{"$type": "UnitsSystem"}, {"$type": "UnitsLogic"}, {"$type": "UnitsMoveLogic"},
                                       {"$type": "UnitsWeaponLogic"}]),
        obj("CameraSystem", components=[{"$type": "CameraSystem", "data": {"CameraObject": camera_ids["object"]}},
                                        {"$type": "CameraInitLogic"}, {"$type": "CameraFollowLogic"}]),
        obj("JoystickSystem", components=[{"$type": "JoystickSystem"}, {"$type": "JoystickLogic"}]),
        obj("CockpitSystem", components=[{"$type": "CockpitSystem", "data": {"CurrentCockpit": camera_ids["cockpit"]}},
                                         {"$type": "CockpitLogic"}, {"$type": "CockpitSetWeaponLogic"}]),
        obj("AimSystem", components=[
            {"$type": "AimSystem", "data": {"AimObject": aim_id}}, {"$type": "AimLogic"}, {"$type": "MechAimLogic"},
            {"$type": "MechCockpitRotateLogic"}, {"$type": "WeaponsAimLogic"}]),
        obj("WeaponsSystem", components=[
            {"$type": "WeaponsSystem", "data": {"weapons": [cannon_l_id, cannon_r_id, heavy_id]}},
            {"$type": "WeaponsFireLogic"}, {"$type": "WeaponsReloadLogic"}, {"$type": "WeaponsSoundLogic"}]),
        obj("BulletsSystem", components=[{"$type": "BulletsSystem"}, {"$type": "BulletsLogic"},
                                         {"$type": "BulletsPoolLogic"}]),
        # The hit, hull and proximity warnings and the hit marker, on a canvas of their own.
        obj("CockpitHud", components=[{"$type": "CockpitHudLogic",
                                       "SoundImpact": "presets/sounds/mech_impact.json",
                                       "SoundHullWarning": "presets/sounds/hull_warning.json",
                                       "SoundProximity": "presets/sounds/proximity_warning.json"}]),
    ])
    game_root = obj("Game", ident=store_ids["game_root"], children=[level_tree])
    mech = obj("Mech", start.get("position"), start.get("rotation"), components=[
        {"$type": "MechObject", "id": store_ids["mech_object"], "Preset": "presets/mech.json", "Ref": model_ref_id,
         "CockpitObject": camera_ids["cockpit"], "Health": 100}], children=[model_tree])
    # The levels bring their own sun, found first; this one lights the scene when a level has none.
    sun = obj("Sun", rotation=[45, -30, 0], components=[{"$type": "Light", "intensity": 1.0}])
    # The screen layer (canvas, event system, every screen's host, the cockpit's touch layer) comes
    # first: the screen flow must hear a level load before the game logic shows the start page.
    canvas = {"template": "ui/screens/screen_canvas.json", "name": "Screen Canvas"}
    fps = obj("FPS Display", components=[{"$type": "FPSDisplay", "show": True, "setTo60FPS": True}])
    return {"$type": "Scene", "objects": [canvas, systems, game_root, mech, aim, sun, fps]}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="report files that differ instead of writing")
    args = ap.parse_args()
    out = Output(args.check)

    for name, spec in MESHES.items():
        out.write("meshes/%s.mesh" % name, json.dumps(spec))
    for name, m in COMMON_MATERIALS.items():
        out.write("materials/common/%s.json" % name, json.dumps(m))
    for pal, mats in PALETTES.items():
        for name, m in mats.items():
            out.write("materials/%s/%s.json" % (pal, name), json.dumps(m))

    model, _, _ = mech_model(Ids())
    model_template = {"$type": "Template", "root": model}
    out.write("mech/mech_model.json", model_template)
    out.write("mech/anims/walk.json", walk_clip())
    out.write("mech/anims/idle.json", idle_clip())
    out.write("mech/mech_animator.json", mech_animator())

    for name, m in cockpit.MATERIALS.items():
        out.write("materials/common/%s.json" % name, json.dumps(m))
    out.write("cockpit/cockpit_animator.json", cockpit.cockpit_animator())
    for name, clip in cockpit.cockpit_clips().items():
        out.write("cockpit/anims/%s.json" % name, clip)

    templates = []
    for i, spec in enumerate(LEVELS):
        template, n, _ = build_level(spec)
        templates.append(template)
        out.write("levels/level%d.json" % (i + 1), template)
        print("%s (%s): %d objects" % (spec["name"], spec["title"], n))

    out.write("scenes/Game.json", game_scene(templates[0], model_template))

    return out.finish("tools/levels/make_content.py")


if __name__ == "__main__":
    sys.exit(main())
