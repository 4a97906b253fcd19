#!/usr/bin/env python3
"""Writes the enemy units: their templates, presets, destruction effects, animations and materials.

    python3 tools/units/make_units.py            # rewrite the files under assets/units, assets/presets/units
    python3 tools/units/make_units.py --check    # fail if a committed file differs

Every unit is built from the shared primitive meshes. Kinds, and how they differ in play:
  tank      slow (1.5 units/s), heavy (150), a turret that tracks the mech, heavy single shots
  buggy     fast (5.5 units/s), light (60), short machine-gun bursts from a small swivel mount
  soldier   on foot (2.5 units/s), frail (20), rifle bursts; dies as a jointed ragdoll
  tower     fixed, tough (240), twin guns on a tracking mount, collapses when destroyed
  hangar    a shed whose doors open ("Open") when the battle point is reached, holding a buggy or a tank

A level places a unit as a template instance: {"template": "units/tank.json", "position": …,
"rotation": …}. Each template carries its unit's starting Health (the preset's full health).

Deterministic, standard library only; built with the level tools' blocks (tools/levels/scene_build.py).
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))
from scene_build import Ids, Output, lit, mesh, obj, r3  # noqa: E402  (the level tools' building blocks)

UNITS = "units"
PRESETS = "presets/units"


def mat(name):
    return "%s/materials/%s.json" % (UNITS, name)


def flat(shader, color, **extra):
    m = {"$type": "Material", "shader": shader, "color": [round(c, 3) for c in color]}
    m.update(extra)
    return m


MATERIALS = {
    "tank_olive": lit([0.27, 0.31, 0.17], specular=0.2),
    "tank_dark": lit([0.11, 0.12, 0.09], specular=0.1),
    "buggy_sand": lit([0.64, 0.5, 0.28], specular=0.2),
    "buggy_dark": lit([0.14, 0.13, 0.12]),
    "tyre": lit([0.06, 0.06, 0.06]),
    "soldier_fatigue": lit([0.3, 0.33, 0.21]),
    "soldier_gear": lit([0.18, 0.2, 0.13]),
    "soldier_skin": lit([0.72, 0.52, 0.38]),
    "gun_metal": lit([0.12, 0.12, 0.13], specular=0.5),
    "tower_concrete": lit([0.52, 0.51, 0.48]),
    "tower_steel": lit([0.24, 0.26, 0.29], specular=0.35),
    "hangar_steel": lit([0.36, 0.38, 0.4], specular=0.25),
    "hangar_door": lit([0.6, 0.47, 0.16], specular=0.15),
    "enemy_mark": lit([0.4, 0.04, 0.03], emissive=[0.9, 0.1, 0.05]),
    "wreck_burnt": lit([0.17, 0.14, 0.12]),  # charred, but lit enough to show its shape
    "wreck_ember": lit([0.2, 0.05, 0.0], emissive=[1.0, 0.32, 0.05]),
    "muzzle_flash": flat("Additive", [1.0, 0.78, 0.32, 1]),
    "tracer": flat("Additive", [1.0, 0.55, 0.16, 0.95]),
    "health_back": flat("Unlit", [0.04, 0.04, 0.04, 1]),
    "health_fill": flat("Unlit", [0.95, 0.16, 0.1, 1]),
    "fx_fire": flat("Additive", [1.0, 0.62, 0.22, 1]),
    "fx_smoke": flat("Transparent", [0.3, 0.29, 0.27, 0.5]),
    "fx_flash": flat("Additive", [1.0, 0.62, 0.3, 0.5]),
    "fx_debris": flat("Transparent", [0.16, 0.13, 0.11, 1]),
}

# --- building blocks --------------------------------------------------------------------------------


def look(name, mesh_name, material, position=None, scale=None, rotation=None, active=None):
    """A drawn part (no collider)."""
    return obj(name, position, rotation, scale,
               [{"$type": "MeshFilter", "sharedMesh": mesh(mesh_name)},
                {"$type": "MeshRenderer", "sharedMaterials": [mat(material)]}], active=active)


def box_collider(center, size, ident=None, enabled=True, trigger=False):
    c = {"$type": "BoxCollider", "center": r3(center), "size": r3(size)}
    if ident is not None:
        c["id"] = ident
    if not enabled:
        c["enabled"] = False
    if trigger:
        c["isTrigger"] = True
    return c


def piece(ids, name, mesh_name, material, position, size, mass, rotation=None):
    """A wreck piece: a body with a box collider of its drawn size, thrown by the blast."""
    return obj(name, position, rotation, None,
               [{"$type": "Rigidbody", "mass": mass, "drag": 0.05, "angularDrag": 0.2},
                box_collider([0, 0, 0], size)],
               [look("Look", mesh_name, material, scale=size)])


def health_bar(ids, height, width):
    """A red bar over the unit; ProgressHealth is the pivot at its left end, so the fill shrinks
    toward the left as the x scale falls."""
    pivot = ids.take()
    bar = obj("Health Bar", [0, height, 0], scale=[width, 1, 1], children=[
        look("Back", "box", "health_back", [0, 0, -0.05], [1.04, 0.3, 0.05]),
        obj("Health", [-0.5, 0, 0], ident=pivot, children=[
            look("Fill", "box", "health_fill", [0.5, 0, 0.02], [1, 0.2, 0.06])]),
    ])
    return bar, pivot


def weapon(ids, position, flash_size, tracer_width, tracer_length, active=False):
    """The firing effect: a muzzle flash and three tracers streaming along +z, switched on in bursts.
    Its animator plays the stream while it is active."""
    ident = ids.take()
    tracers = [obj("Tracer %d" % (i + 1), [0, 0, 6 + 14 * i], children=[
        look("Look", "box", "tracer", scale=[tracer_width, tracer_width, tracer_length])]) for i in range(3)]
    w = obj("Weapon", position, ident=ident, active=active,
            components=[{"$type": "Animator", "controller": "%s/anims/weapon_burst.json" % UNITS}],
            children=[obj("Flash", children=[look("Look", "dome", "muzzle_flash", scale=[flash_size] * 3)]),
                      look("Flash Cone", "cone", "muzzle_flash", [0, 0, flash_size * 0.8],
                           [flash_size * 0.6, flash_size * 1.6, flash_size * 0.6], [90, 0, 0])] + tracers)
    return w, ident


def unit_root(name, preset, ids, model, wreck, extra_children, ref_fields, components=None, health=None):
    """The unit's root. The health bar rides in the intact look, so it goes with it when the unit dies."""
    model.setdefault("children", []).extend(extra_children)
    extra_children = []
    ref_id, unit_id = ids.take(), ids.take()
    ref = {"$type": "UnitRef", "id": ref_id}
    ref.update(ref_fields)
    unit = {"$type": "UnitObject", "id": unit_id, "Preset": "%s/%s.json" % (PRESETS, preset),
            "Ref": ref_id, "Health": health}
    return obj(name, components=[ref, unit] + (components or []), children=[model, wreck] + extra_children)


# --- tank -------------------------------------------------------------------------------------------


def tank(ids):
    model_id, wreck_id, turret_id = ids.take(), ids.take(), ids.take()
    gun, gun_id = weapon(ids, [0, 0, 4.3], 1.1, 0.22, 3.0)
    turret = obj("Turret", [0, 2.05, -0.3], ident=turret_id, children=[
        look("Turret Body", "box", "tank_olive", [0, 0.45, 0], [2.6, 0.9, 3.0]),
        look("Turret Top", "cylinder", "tank_dark", [0.6, 1.0, -0.6], [0.7, 0.25, 0.7]),
        look("Mark", "box", "enemy_mark", [0, 0.46, -1.52], [1.2, 0.5, 0.05]),
        obj("Mantlet", [0, 0.45, 1.55], children=[
            look("Barrel", "cylinder", "tank_dark", [0, 0, 1.3], [0.3, 2.6, 0.3], [90, 0, 0]),
            look("Muzzle", "cylinder", "gun_metal", [0, 0, 2.65], [0.42, 0.35, 0.42], [90, 0, 0]),
            gun]),
    ])
    hull = [look("Hull", "box", "tank_olive", [0, 1.35, 0], [3.2, 1.1, 5.6]),
            look("Glacis", "box", "tank_olive", [0, 1.2, 2.95], [3.0, 0.7, 0.8], [35, 0, 0]),
            look("Track L", "box", "tank_dark", [-1.75, 0.65, 0], [0.8, 1.1, 6.0]),
            look("Track R", "box", "tank_dark", [1.75, 0.65, 0], [0.8, 1.1, 6.0])]
    for side, x in (("L", -1.75), ("R", 1.75)):
        for i, z in enumerate((-2.2, -0.75, 0.75, 2.2)):
            hull.append(look("Wheel %s%d" % (side, i + 1), "cylinder_low", "gun_metal", [x * 1.02, 0.55, z],
                             [0.75, 0.82, 0.75], [0, 0, 90]))
    model = obj("Model", ident=model_id,
                components=[box_collider([0, 1.6, 0], [3.6, 3.2, 6.0])], children=hull + [turret])
    wreck = obj("Wreck", ident=wreck_id, active=False, children=[
        piece(ids, "Hull", "box", "wreck_burnt", [0, 0.9, 0], [3.2, 1.7, 5.6], 40),
        piece(ids, "Turret", "box", "wreck_burnt", [0.2, 2.25, -0.3], [2.6, 0.9, 3.0], 6, [0, 18, 0]),
        piece(ids, "Barrel", "box", "wreck_ember", [0.4, 2.3, 2.7], [0.3, 0.3, 2.6], 4, [0, 18, 0]),
        piece(ids, "Track L", "box", "tank_dark", [-2.3, 0.35, 0.5], [0.5, 0.6, 4.0], 4),
        piece(ids, "Hatch", "cylinder_low", "wreck_ember", [0.6, 2.9, -0.9], [0.7, 0.2, 0.7], 4),
        piece(ids, "Debris 1", "box", "wreck_ember", [1.2, 2.0, 1.6], [0.5, 0.3, 0.6], 3),
        piece(ids, "Debris 2", "box", "wreck_burnt", [-1.1, 2.0, -1.8], [0.6, 0.4, 0.4], 3),
        piece(ids, "Debris 3", "box", "wreck_burnt", [1.3, 2.0, -2.2], [0.4, 0.3, 0.7], 3),
    ])
    bar, bar_id = health_bar(ids, 4.8, 3.4)
    return unit_root("Tank", "tank", ids, model, wreck, [bar],
                     {"Model": model_id, "ModelTurret": turret_id, "ModelDestroy": wreck_id, "Weapon": gun_id,
                      "ProgressHealth": bar_id}, health=PRESET_VALUES["tank"]["Health"])


# --- buggy ------------------------------------------------------------------------------------------


def buggy(ids):
    model_id, wreck_id, mount_id = ids.take(), ids.take(), ids.take()
    gun, gun_id = weapon(ids, [0, 0, 1.5], 0.55, 0.1, 1.6)
    mount = obj("Gun Mount", [0, 2.0, -0.4], ident=mount_id, children=[
        look("Post", "cylinder_low", "gun_metal", [0, 0.2, 0], [0.2, 0.4, 0.2]),
        look("Gun", "box", "gun_metal", [0, 0.45, 0.5], [0.22, 0.22, 1.6]),
        look("Shield", "box", "buggy_dark", [0, 0.55, 0.2], [0.9, 0.5, 0.06]),
        obj("Muzzle", [0, 0.45, 1.3], children=[gun])])
    parts = [look("Chassis", "box", "buggy_sand", [0, 0.9, 0], [2.0, 0.5, 3.6]),
             look("Nose", "box", "buggy_sand", [0, 1.0, 1.75], [1.8, 0.4, 0.6], [20, 0, 0]),
             look("Roll Bar", "box", "buggy_dark", [0, 1.6, -0.4], [1.8, 0.12, 0.12]),
             look("Roll Bar L", "box", "buggy_dark", [-0.85, 1.3, -0.4], [0.12, 0.7, 0.12]),
             look("Roll Bar R", "box", "buggy_dark", [0.85, 1.3, -0.4], [0.12, 0.7, 0.12]),
             look("Mark", "box", "enemy_mark", [0, 1.16, 1.1], [0.6, 0.04, 0.6])]
    for i, (x, z) in enumerate(((-1.1, 1.2), (1.1, 1.2), (-1.1, -1.2), (1.1, -1.2))):
        parts.append(look("Wheel %d" % (i + 1), "cylinder", "tyre", [x, 0.5, z], [1.0, 0.4, 1.0], [0, 0, 90]))
    model = obj("Model", ident=model_id, components=[box_collider([0, 1.0, 0], [2.6, 2.0, 3.8])],
                children=parts + [mount])
    wreck_parts = [piece(ids, "Chassis", "box", "wreck_burnt", [0, 0.75, 0], [2.0, 0.5, 3.6], 8, [0, 0, 8]),
                   piece(ids, "Gun", "box", "wreck_ember", [0.2, 1.9, 0.1], [0.22, 0.22, 1.6], 3, [0, 25, 0]),
                   piece(ids, "Roll Bar", "box", "wreck_burnt", [0, 1.45, -0.4], [1.8, 0.12, 0.12], 3)]
    for i, (x, z) in enumerate(((-1.25, 1.2), (1.25, 1.2), (-1.25, -1.2), (1.25, -1.2))):
        wreck_parts.append(piece(ids, "Wheel %d" % (i + 1), "cylinder", "tyre", [x, 0.5, z], [1.0, 0.4, 1.0],
                                 4, [0, 0, 90]))
    wreck = obj("Wreck", ident=wreck_id, active=False, children=wreck_parts)
    bar, bar_id = health_bar(ids, 3.2, 2.4)
    return unit_root("Buggy", "buggy", ids, model, wreck, [bar],
                     {"Model": model_id, "ModelTurret": mount_id, "ModelDestroy": wreck_id, "Weapon": gun_id,
                      "ProgressHealth": bar_id}, health=PRESET_VALUES["buggy"]["Health"])


# --- soldier ----------------------------------------------------------------------------------------

# The limbs: name, joint (origin) position, length hanging down from it, radius, mass, the limb it
# hangs from. Limbs stand a few centimetres clear of each other: the joints hold them, and bodies
# that start inside one another would be pushed apart.
SOLDIER_LIMBS = [
    ("Pelvis", [0, 1.0, 0], 0.25, 0.15, 18, None),
    ("Torso", [0, 1.62, 0], 0.58, 0.18, 24, "Pelvis"),
    ("Head", [0, 1.93, 0], 0.27, 0.12, 8, "Torso"),
    ("Arm L", [-0.31, 1.58, 0], 0.62, 0.06, 6, "Torso"),
    ("Arm R", [0.31, 1.58, 0], 0.62, 0.06, 6, "Torso"),
    ("Leg L", [-0.1, 0.72, 0], 0.72, 0.08, 12, "Pelvis"),
    ("Leg R", [0.1, 0.72, 0], 0.72, 0.08, 12, "Pelvis"),
]
SOLDIER_MATERIAL = {"Pelvis": "soldier_gear", "Torso": "soldier_fatigue", "Head": "soldier_skin",
                    "Arm L": "soldier_fatigue", "Arm R": "soldier_fatigue", "Leg L": "soldier_gear",
                    "Leg R": "soldier_gear"}


def limb_look(name, length, radius):
    """A limb's drawn capsule hanging from its joint (the object's origin)."""
    return look(name + " Look", "capsule", SOLDIER_MATERIAL[name], [0, -length / 2, 0],
                [radius * 2, length / 2, radius * 2])


def soldier_figure(name, active, with_rifle):
    """The soldier's animated look: the same limbs as the ragdoll, as pivots an animation turns."""
    limbs = []
    for limb, origin, length, radius, _, _ in SOLDIER_LIMBS:
        children = [limb_look(limb, length, radius)]
        if limb == "Head":
            children.append(look("Helmet", "dome", "soldier_gear", [0, -0.06, 0], [0.3, 0.2, 0.32]))
        if limb == "Arm R" and with_rifle:
            children.append(look("Rifle", "box", "gun_metal", [-0.05, -0.55, 0.3], [0.07, 0.1, 0.8]))
        limbs.append(obj(limb, origin, children=children))
    return obj(name, active=active, children=limbs)


def soldier(ids):
    model_id, wreck_id, idle_id, run_id = ids.take(), ids.take(), ids.take(), ids.take()
    main_collider, main_body, ragdoll_id = ids.take(), ids.take(), ids.take()
    gun, gun_id = weapon(ids, [0.26, 1.12, 0.75], 0.25, 0.05, 0.9)

    idle = soldier_figure("Idle", None, True)
    idle["id"] = idle_id
    run = soldier_figure("Run", False, True)
    run["id"] = run_id
    run["components"] = [{"$type": "Animator", "controller": "%s/anims/soldier_run.json" % UNITS}]
    model = obj("Model", ident=model_id, children=[idle, run, gun])

    body_ids, collider_ids, limbs = {}, {}, []
    for name, _, _, _, _, _ in SOLDIER_LIMBS:
        body_ids[name], collider_ids[name] = ids.take(), ids.take()
    for name, origin, length, radius, mass, parent in SOLDIER_LIMBS:
        comps = [{"$type": "Rigidbody", "id": body_ids[name], "mass": mass, "drag": 0.1, "angularDrag": 0.6,
                  "isKinematic": True, "useGravity": False},
                 {"$type": "CapsuleCollider", "id": collider_ids[name], "enabled": False, "isTrigger": True,
                  "center": [0, -length / 2, 0], "radius": radius, "height": length}]
        if parent:
            arm = name.startswith("Arm")
            comps.append({"$type": "CharacterJoint", "connectedBody": body_ids[parent], "axis": [0, -1, 0],
                          "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 20,
                          "swing1Limit": 80 if arm else 50, "swing2Limit": 40 if arm else 25})
        children = [limb_look(name, length, radius)]
        if name == "Head":
            children.append(look("Helmet", "dome", "soldier_gear", [0, -0.06, 0], [0.3, 0.2, 0.32]))
        limbs.append(obj(name, origin, components=comps, children=children))
    wreck = obj("Ragdoll", ident=wreck_id, active=False, children=limbs)

    bar, bar_id = health_bar(ids, 2.5, 1.0)
    ragdoll = {"$type": "Ragdoll", "id": ragdoll_id, "MainCollider": main_collider, "MainRigibody": main_body,
               "Rigidbodies": [body_ids[n[0]] for n in SOLDIER_LIMBS],
               "Colliders": [collider_ids[n[0]] for n in SOLDIER_LIMBS]}
    components = [ragdoll,
                  {"$type": "CapsuleCollider", "id": main_collider, "center": [0, 1.0, 0], "radius": 0.4,
                   "height": 2.1},
                  {"$type": "Rigidbody", "id": main_body, "mass": 60, "isKinematic": True, "useGravity": False}]
    return unit_root("Soldier", "soldier", ids, model, wreck, [bar],
                     {"Model": model_id, "ModelDestroy": wreck_id, "Weapon": gun_id, "Ragdoll": ragdoll_id,
                      "IdleState": idle_id, "RunState": run_id, "ProgressHealth": bar_id},
                     components=components, health=PRESET_VALUES["soldier"]["Health"])


# --- tower ------------------------------------------------------------------------------------------


def tower(ids):
    model_id, wreck_id, mount_id = ids.take(), ids.take(), ids.take()
    left_id, right_id = ids.take(), ids.take()
    gun, gun_id = weapon(ids, [0, 0.3, 2.2], 0.9, 0.16, 2.2)

    def twin(name, x, ident):
        return obj(name, [x, 0.3, 0.6], components=[
            {"$type": "Animator", "id": ident, "controller": "%s/anims/tower_gun.json" % UNITS}], children=[
            look("Housing", "box", "tower_steel", [0, 0, 0], [0.5, 0.5, 0.9]),
            obj("Barrel", [0, 0, 0.9], children=[
                look("Look", "cylinder", "gun_metal", [0, 0, 0.6], [0.18, 1.2, 0.18], [90, 0, 0])])])

    mount = obj("Gun Mount", [0, 12.6, 0], ident=mount_id, children=[
        look("Ring", "cylinder", "tower_steel", [0, 0, 0], [2.2, 0.4, 2.2]),
        look("Cupola", "dome", "tower_steel", [0, 0.4, -0.2], [1.8, 1.2, 1.8]),
        twin("Gun L", -0.75, left_id), twin("Gun R", 0.75, right_id), gun])
    parts = [look("Base", "box", "tower_concrete", [0, 0.6, 0], [5.0, 1.2, 5.0]),
             look("Shaft", "cylinder", "tower_concrete", [0, 6.0, 0], [2.6, 10.0, 2.6]),
             look("Cabin", "box", "tower_concrete", [0, 11.6, 0], [4.2, 1.8, 4.2]),
             look("Slit", "box", "enemy_mark", [0, 11.7, 2.11], [3.2, 0.3, 0.05]),
             look("Band", "cylinder", "enemy_mark", [0, 9.0, 0], [2.7, 0.3, 2.7])]
    model = obj("Model", ident=model_id, components=[box_collider([0, 6.5, 0], [4.4, 13.0, 4.4])],
                children=parts + [mount])
    wreck = obj("Wreck", ident=wreck_id, active=False, children=[
        piece(ids, "Base", "box", "wreck_burnt", [0, 0.6, 0], [5.0, 1.2, 5.0], 200),
        # The shaft starts leaning past its footing, so it topples off the base under the smoke.
        piece(ids, "Shaft", "box", "wreck_burnt", [1.5, 4.2, 0], [2.2, 6.4, 2.2], 30, [0, 0, -26]),
        piece(ids, "Cabin", "box", "wreck_burnt", [3.6, 9.6, 0.3], [4.2, 1.8, 4.2], 20, [8, 0, -20]),
        piece(ids, "Mount", "cylinder_low", "wreck_ember", [0, 12.5, 0], [2.2, 0.4, 2.2], 4),
        piece(ids, "Gun L", "box", "gun_metal", [-0.8, 13.0, 0.8], [0.3, 0.3, 1.8], 1),
        piece(ids, "Gun R", "box", "gun_metal", [0.8, 13.0, 0.8], [0.3, 0.3, 1.8], 1),
        piece(ids, "Rubble 1", "rock", "wreck_burnt", [2.0, 1.6, 1.6], [0.9, 0.7, 0.9], 4),
        piece(ids, "Rubble 2", "rock", "wreck_ember", [-2.0, 1.6, 1.2], [0.8, 0.6, 0.8], 4),
        piece(ids, "Rubble 3", "rock", "wreck_burnt", [1.6, 1.6, -2.0], [0.7, 0.6, 0.9], 4),
    ])
    bar, bar_id = health_bar(ids, 15.2, 4.0)
    return unit_root("Tower", "tower", ids, model, wreck, [bar],
                     {"Model": model_id, "ModelTurret": mount_id, "ModelDestroy": wreck_id, "Weapon": gun_id,
                      "AnimControllerWeaponLeft": left_id, "AnimControllerWeaponRight": right_id,
                      "ProgressHealth": bar_id}, health=PRESET_VALUES["tower"]["Health"])


# --- hangar -----------------------------------------------------------------------------------------


def hangar(ids, unit_builder, name):
    """A shed open at the front (+z) behind two doors; its unit waits inside and runs out when the
    battle starts. The doors swing open when the unit's HangarAnimController gets "Open"."""
    animator_id = ids.take()
    unit = unit_builder(ids)
    unit["position"] = [0, 0, -1.0]
    for c in unit["components"]:
        if c["$type"] == "UnitObject":
            c["HangarAnimController"] = animator_id
    width, depth, height = 9.0, 10.0, 6.0

    def door(side, x):
        # The pivot stands at the door's hinge; the leaf reaches to the middle of the opening.
        leaf = look("Leaf", "box", "hangar_door", [-x / 2, height / 2, 0], [abs(x), height, 0.25])
        stripe = look("Stripe", "box", "enemy_mark", [-x / 2, height * 0.75, 0.14], [abs(x) * 0.9, 0.35, 0.04])
        return obj("Door " + side, [x, 0, depth / 2], children=[leaf, stripe])

    shed = [look("Wall L", "box", "hangar_steel", [-width / 2, height / 2, 0], [0.4, height, depth]),
            look("Wall R", "box", "hangar_steel", [width / 2, height / 2, 0], [0.4, height, depth]),
            look("Wall Back", "box", "hangar_steel", [0, height / 2, -depth / 2], [width, height, 0.4]),
            look("Roof", "cylinder", "hangar_steel", [0, height, 0], [width + 0.6, depth + 0.4, 3.0], [90, 0, 0]),
            look("Sign", "box", "enemy_mark", [0, height + 0.9, depth / 2 + 0.2], [3.0, 0.8, 0.1])]
    for w in shed:
        w["components"].append(box_collider([0, 0, 0], [1, 1, 1]))
    doors = obj("Doors", children=[door("L", -width / 2 + 0.1), door("R", width / 2 - 0.1)])
    return obj(name, components=[{"$type": "Animator", "id": animator_id,
                                   "controller": "%s/anims/hangar.json" % UNITS}],
               children=[obj("Shed", children=shed), doors, unit])


# --- effects ----------------------------------------------------------------------------------------


def emitter(material, count, lifetime, speed, size, end_size, start, end, spread, gravity, drag):
    return {"$type": "ParticleEmitter", "material": mat(material), "burstCount": count,
            "lifetime": lifetime, "speed": speed, "startSize": size, "endSize": end_size,
            "startColor": start, "endColor": end, "spreadAngle": spread, "gravity": gravity, "drag": drag,
            "maxParticles": max(512, count)}


def explosion(scale, name):
    """A destruction effect: its parts start inactive and the effect's own animation switches them on
    in turn, so every burst fires where the effect has been placed."""
    s = scale
    fire = lambda n, delay_pos: obj(n, delay_pos, [-90, 0, 0], active=False, components=[
        emitter("fx_fire", int(90 * s), [0.5, 1.2], [3 * s, 11 * s], [1.0 * s, 2.4 * s], 0.2,
                [1, 0.85, 0.45, 1], [0.9, 0.2, 0.05, 0], 75, -2.0, 2.0)])
    parts = [
        # A brief warm glow behind the fireball, not a lit disc of its own.
        obj("Flash", active=False, children=[look("Look", "dome", "fx_flash", [0, 1.5 * s, 0], [4 * s] * 3)]),
        fire("Fireball", [0, 1.2 * s, 0]),
        fire("Secondary", [0.8 * s, 2.0 * s, -0.6 * s]),
        obj("Sparks", [0, 1.2 * s, 0], [-90, 0, 0], active=False, components=[
            emitter("fx_fire", int(70 * s), [0.6, 1.4], [8 * s, 20 * s], [0.12, 0.28], 0.0,
                    [1, 0.95, 0.7, 1], [1, 0.4, 0.1, 0], 90, 12.0, 0.5)]),
        obj("Smoke", [0, 1.5 * s, 0], [-90, 0, 0], active=False, components=[
            emitter("fx_smoke", int(40 * s), [2.0, 4.0], [1.0 * s, 3.5 * s], [2.0 * s, 3.5 * s], 2.2,
                    [0.45, 0.43, 0.4, 0.6], [0.3, 0.3, 0.3, 0], 40, -1.5, 0.8)]),
        # Thrown scraps falling back in arcs, and the dark column that rises after the blast.
        obj("Debris", [0, 1.0 * s, 0], [-90, 0, 0], active=False, components=[
            emitter("fx_debris", int(45 * s), [0.8, 1.6], [6 * s, 16 * s], [0.15 * s, 0.45 * s], 0.7,
                    [0.2, 0.16, 0.12, 1], [0.1, 0.1, 0.1, 0.6], 70, 14.0, 0.3)]),
        obj("Column", [0, 2.0 * s, 0], [-90, 0, 0], active=False, components=[
            emitter("fx_smoke", int(30 * s), [2.5, 4.5], [1.5 * s, 3.0 * s], [1.5 * s, 2.5 * s], 2.5,
                    [0.16, 0.15, 0.14, 0.8], [0.35, 0.34, 0.32, 0], 20, -2.0, 0.6)]),
        obj("Embers", [0, 1.2 * s, 0], [-90, 0, 0], active=False, components=[
            emitter("fx_fire", int(40 * s), [1.5, 3.0], [0.5 * s, 2.5 * s], [0.1, 0.25], 0.3,
                    [1, 0.6, 0.2, 1], [0.8, 0.15, 0.05, 0], 60, -1.0, 0.4)]),
    ]
    return {"$type": "Template", "root": obj(name, components=[
        {"$type": "Animator", "controller": "%s/anims/explosion.json" % UNITS}], children=parts)}


# --- animations -------------------------------------------------------------------------------------


def controller(parameters, states):
    return {"$type": "AnimatorController", "parameters": parameters, "states": states}


def channel(path, prop, keys):
    return {"path": path, "property": prop, "keys": [[round(x, 3) for x in k] for k in keys]}


def clip(length, loop, channels):
    return {"length": length, "loop": loop, "channels": channels}


def weapon_burst():
    """Tracers stream out 45 units in 0.3 s, one after another; the flash flickers."""
    length = 0.3
    chans = [channel("Flash", "LocalScale", [[0, 1, 1, 1], [0.05, 0.45, 0.45, 0.45], [0.1, 1.1, 1.1, 1.1],
                                             [0.15, 0.5, 0.5, 0.5], [0.2, 1, 1, 1], [0.25, 0.4, 0.4, 0.4],
                                             [0.3, 1, 1, 1]])]
    for i in range(3):
        start = i * length / 3
        keys = []
        # Position along +z over one period, offset per tracer; wraps from 45 back to 2.
        for k in range(7):
            t = k * length / 6
            phase = ((t - start) / length) % 1.0
            keys.append([t, 0, 0, 2 + 43 * phase])
        chans.append(channel("Tracer %d" % (i + 1), "LocalPosition", keys))
    return controller([], [{"name": "Fire", "embeddedClip": clip(length, True, chans)}])


def soldier_run():
    """Arms and legs swinging at a run, the body leaning in."""
    swing = lambda path, a, phase: channel(path, "LocalRotation", [
        [t, a * math.sin(2 * math.pi * (t / 0.6 + phase)), 0, 0] for t in (0, 0.15, 0.3, 0.45, 0.6)])
    chans = [swing("Leg L", 40, 0), swing("Leg R", 40, 0.5), swing("Arm L", 35, 0.5),
             channel("Arm R", "LocalRotation", [[0, -70, 0, 0]]),  # the rifle held forward
             channel("Torso", "LocalRotation", [[0, 12, 0, 0]]),
             channel("Pelvis", "LocalPosition", [[0, 0, 1.0, 0], [0.15, 0, 1.06, 0], [0.3, 0, 1.0, 0],
                                                 [0.45, 0, 1.06, 0], [0.6, 0, 1.0, 0]])]
    return controller([], [{"name": "Run", "embeddedClip": clip(0.6, True, chans)}])


def tower_gun():
    """A twin gun's barrel recoiling while "Active" is 1."""
    recoil = clip(0.16, True, [channel("Barrel", "LocalPosition", [[0, 0, 0, 0.9], [0.04, 0, 0, 0.6],
                                                                      [0.16, 0, 0, 0.9]])])
    return controller([{"name": "Active", "type": "Float"}], [
        {"name": "Idle", "transitions": [{"to": "Firing", "conditions": [
            {"parameter": "Active", "mode": "Greater", "threshold": 0.5}]}]},
        {"name": "Firing", "embeddedClip": recoil, "transitions": [{"to": "Idle", "conditions": [
            {"parameter": "Active", "mode": "Less", "threshold": 0.5}]}]}])


def hangar_animator():
    """"Open" swings both doors outward over 1.5 s; clearing it closes them."""
    def doors(a, b):
        return [channel("Doors/Door L", "LocalRotation", [[0, 0, -a, 0], [1.5, 0, -b, 0]]),
                channel("Doors/Door R", "LocalRotation", [[0, 0, a, 0], [1.5, 0, b, 0]])]
    return controller([{"name": "Open", "type": "Bool"}], [
        {"name": "Closed", "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open", "mode": "True"}]}]},
        {"name": "Opening", "embeddedClip": clip(1.5, False, doors(0, 105)),
         "transitions": [{"to": "Closing", "conditions": [{"parameter": "Open", "mode": "False"}]}]},
        {"name": "Closing", "embeddedClip": clip(1.5, False, doors(105, 0)),
         "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open", "mode": "True"}]}]}])


def explosion_animator():
    on = lambda path, at: channel(path, "Active", [[0, 0], [at, 1]] if at > 0 else [[0, 1]])
    chans = [on("Flash", 0), channel("Flash", "LocalScale", [[0, 0.5, 0.5, 0.5], [0.06, 1, 1, 1], [0.14, 0, 0, 0]]),
             on("Fireball", 0), on("Sparks", 0), on("Debris", 0), on("Smoke", 0.15), on("Secondary", 0.4),
             on("Embers", 0.3), on("Column", 0.6)]
    return controller([], [{"name": "Burst", "embeddedClip": clip(5, False, chans)}])


# --- presets ----------------------------------------------------------------------------------------

PRESET_VALUES = {
    "tank": {"Name": "Tank", "Health": 150, "Damage": 8, "FireDuration": 2.5, "SpeedMove": 1.5,
             "FxDestroy": "units/fx/explosion_vehicle.json", "VibrationDestroy": "HighMiddle"},
    "buggy": {"Name": "Buggy", "Health": 60, "Damage": 3, "FireDuration": 1.2, "SpeedMove": 5.5,
              "FxDestroy": "units/fx/explosion_vehicle.json", "VibrationDestroy": "NormalShort"},
    "soldier": {"Name": "Soldier", "Health": 20, "Damage": 2, "FireDuration": 1.5, "SpeedMove": 2.5,
                "VibrationDestroy": "LowShort", "SoundDestroy": "presets/sounds/soldier_death.json"},
    "tower": {"Name": "Tower", "Health": 240, "Damage": 6, "FireDuration": 2, "SpeedMove": 0,
              "FxDestroy": "units/fx/explosion_structure.json", "VibrationDestroy": "HighLong"},
}


def preset(kind):
    p = {"$type": "UnitPreset"}
    p.update(PRESET_VALUES[kind])
    p["Template"] = "%s/%s.json" % (UNITS, kind)
    p["SoundFire"] = "presets/sounds/enemy_gunfire.json"  # every kind fires the same machine gun
    return p


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    out = Output(args.check)

    for name, m in MATERIALS.items():
        out.write("%s/materials/%s.json" % (UNITS, name), m)
    out.write("%s/anims/weapon_burst.json" % UNITS, weapon_burst())
    out.write("%s/anims/soldier_run.json" % UNITS, soldier_run())
    out.write("%s/anims/tower_gun.json" % UNITS, tower_gun())
    out.write("%s/anims/hangar.json" % UNITS, hangar_animator())
    out.write("%s/anims/explosion.json" % UNITS, explosion_animator())
    out.write("%s/fx/explosion_vehicle.json" % UNITS, explosion(1.0, "Explosion"))
    out.write("%s/fx/explosion_structure.json" % UNITS, explosion(1.8, "Collapse"))

    builders = {"tank": tank, "buggy": buggy, "soldier": soldier, "tower": tower}
    for kind, build in builders.items():
        out.write("%s/%s.json" % (UNITS, kind), {"$type": "Template", "root": build(Ids())})
        out.write("%s/%s.json" % (PRESETS, kind), preset(kind))
    out.write("%s/hangar_buggy.json" % UNITS, {"$type": "Template", "root": hangar(Ids(), buggy, "Hangar")})
    out.write("%s/hangar_tank.json" % UNITS, {"$type": "Template", "root": hangar(Ids(), tank, "Hangar")})

    return out.finish("tools/units/make_units.py")


if __name__ == "__main__":
    sys.exit(main())
