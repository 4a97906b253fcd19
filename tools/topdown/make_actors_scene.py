#!/usr/bin/env python3
"""Writes assets/scenes/TopDownActors.json: a small hand-made arena for the top-down actors (a floor,
walls with colliders, a navigation surface built at start, the hero and three guards, a fixed camera
looking down). The hero and the guards are the templates of assets/topdown/actors/ written inline,
with their ids moved out of the scene's range, because the hero and guard lists of the features
refer to components inside them. Deterministic; --check fails when the committed file differs."""
import copy, json, os, sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ACTORS = os.path.join(ROOT, "assets", "topdown", "actors")
OUT = os.path.join(ROOT, "assets", "scenes", "TopDownActors.json")


def inline(template, name, position, base, **root_fields):
    """The template's root tree with every id (and reference to one) moved up by `base`."""
    root = copy.deepcopy(json.load(open(os.path.join(ACTORS, template)))["root"])
    ids = set()

    def collect(o):
        if "id" in o: ids.add(o["id"])
        for c in o.get("components", []):
            if "id" in c: ids.add(c["id"])
        for ch in o.get("children", []): collect(ch)
    collect(root)

    def shift(v):
        if isinstance(v, int) and not isinstance(v, bool) and v in ids: return v + base  # True is an int too
        if isinstance(v, list): return [shift(x) for x in v]
        return v

    def move(o):
        if "id" in o: o["id"] += base
        for c in o.get("components", []):
            for k, v in list(c.items()):
                if k == "id": c[k] = v + base
                elif k not in ("$type", "angle", "step", "layerMask", "color", "size"): c[k] = shift(v)
        for ch in o.get("children", []): move(ch)
    move(root)
    root["name"] = name
    root["position"] = position
    for k, v in root_fields.items():
        for c in root["components"]:
            if c["$type"] in ("HeroComponent", "EnemyObject"): c[k] = v
    return root


def box(name, centre, size, material, collider=True):
    comps = [{"$type": "MeshFilter", "sharedMesh": "meshes/box.mesh"},
             {"$type": "MeshRenderer", "sharedMaterials": [material]}]
    if collider: comps.append({"$type": "BoxCollider"})
    return {"name": name, "position": centre, "scale": size, "components": comps}


FLOOR = "topdown/actors/materials/arena_floor.json"
WALL = "topdown/actors/materials/arena_wall.json"
walls = [
    ("Wall North", [8, 0.75, 13.3], [18.6, 1.5, 0.6]), ("Wall South", [8, 0.75, -1.3], [18.6, 1.5, 0.6]),
    ("Wall West", [-1.3, 0.75, 6], [0.6, 1.5, 14]), ("Wall East", [17.3, 0.75, 6], [0.6, 1.5, 14]),
    ("Wall Middle", [6, 0.75, 3.5], [0.6, 1.5, 9]), ("Wall Yard", [12, 0.75, 10], [6, 1.5, 0.6]),
    ("Pillar", [11, 0.75, 4.5], [1.2, 1.5, 1.2]),
]
level = {"name": "Arena", "components": [
    {"$type": "NavMeshSurface", "agentRadius": 0.4, "buildOnStart": True}],
    "children": [box("Floor", [8, -0.1, 6], [18, 0.2, 14], FLOOR)] + [box(n, c, s, WALL) for n, c, s in walls]}

guards = [
    inline("guard.json", "Guard 1", [8.5, 0, 1.5], 1000, state="Patrol",
           pathPatrol=[[8.5, 0, 1.5], [14.5, 0, 1.5], [14.5, 0, 7.5]]),
    inline("guard.json", "Guard 2", [1, 0, 11], 2000, state="Patrol",
           pathPatrol=[[1, 0, 11], [5, 0, 11], [5, 0, 8]]),
    inline("guard.json", "Guard 3", [8.5, 0, 8.2], 3000, state="LookAround", timeNextState=1000000),
]
guards[2]["rotation"] = [0, 140, 0]
hero = inline("hero.json", "Hero", [2, 0, 2], 4000)

systems = {"name": "Systems", "children": [
    {"name": "StoreSystem", "components": [{"$type": "StoreSystem", "settings": "settings/store.json"}, {"$type": "StoreLogic"}]},
    # Running from the first frame: no stored progress to wait for.
    {"name": "GameSystem", "components": [{"$type": "GameSystem", "settings": "settings/game.json", "data": {"GameSpeed": 1}}]},
    {"name": "SoundSystem", "components": [{"$type": "SoundSystem", "settings": "settings/sound.json"},
                                           {"$type": "SoundLogic"}, {"$type": "SoundStoreLogic"}]},
    {"name": "CameraSystem", "components": [{"$type": "CameraSystem", "data": {"CameraObject": 11}}]},
    {"name": "PathFeature", "components": [{"$type": "PathFeature"}, {"$type": "PathCreateLogic"}, {"$type": "PathDrawLogic"}]},
    {"name": "EnemiesFeature", "components": [
        {"$type": "EnemiesFeature", "Settings": "topdown/actors/enemies_settings.json",
         "Data": {"enemies": [1001, 2001, 3001]}},
        {"$type": "EnemiesStateLogic"}, {"$type": "EnemiesLookAroundLogic"}, {"$type": "EnemiesPatrolLogic"},
        {"$type": "EnemiesRotateLogic"}, {"$type": "EnemiesDieLogic"}, {"$type": "EnemiesAnimationLogic"}]},
    {"name": "HeroFeature", "components": [
        {"$type": "HeroFeature", "Settings": "topdown/actors/hero_settings.json", "Data": {"currentHero": 4001}},
        {"$type": "HeroInputLogic"}, {"$type": "HeroTargetLogic"}, {"$type": "HeroMoveLogic"},
        {"$type": "HeroActionLogic"}, {"$type": "HeroAttackLogic"}, {"$type": "HeroStateLogic"},
        {"$type": "HeroAnimationLogic"}, {"$type": "HeroSoundLogic"}]},
    {"name": "ItemsFeature", "components": [{"$type": "ItemsFeature"}, {"$type": "ItemsLogic"}]},
]}
camera = {"name": "Camera", "position": [8, 15, -5.5], "rotation": [55, 0, 0], "components": [
    {"$type": "Camera", "id": 12, "fieldOfView": 50},
    {"$type": "CameraObject", "id": 11, "Ref": 13},
    {"$type": "CameraRef", "id": 13, "camera": 12}]}
sun = {"name": "Sun", "rotation": [50, 30, 0], "components": [{"$type": "Light", "intensity": 1.05}]}

scene = {"$type": "Scene", "objects": [systems, camera, sun, level] + guards + [hero]}
text = json.dumps(scene, indent=1) + "\n"
if "--check" in sys.argv:
    sys.exit(0 if os.path.exists(OUT) and open(OUT).read() == text else 1)
open(OUT, "w").write(text)
