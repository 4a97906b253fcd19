"""Building blocks of the generated content files: numbers, JSON layout, local ids, objects and
primitive shapes. Standard library only."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# --- output -----------------------------------------------------------------------------------------


def r3(v):
    """Numbers as short as they stay exact enough for placement (0.001 units, 0.01 degrees)."""
    out = []
    for x in v:
        x = round(float(x), 3)
        out.append(int(x) if x == int(x) else x)
    return out


def dump(value, indent=0):
    """JSON with one line per leaf object: a level reads as a list of props, not a wall of brackets."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not any(isinstance(v, (dict, list)) and k in ("children", "objects", "components", "root",
                                                          "states", "channels", "LevelRefs")
                   for k, v in value.items()):
            return json.dumps(value, separators=(", ", ": "))
        parts = []
        for k, v in value.items():
            parts.append(pad + "  " + json.dumps(k) + ": " + dump(v, indent + 1))
        return "{\n" + ",\n".join(parts) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value, separators=(", ", ": "))
        if all(isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v) for v in value):
            return "[" + ", ".join(json.dumps(v, separators=(", ", ": ")) for v in value) + "]"
        return "[\n" + ",\n".join(pad + "  " + dump(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


class Output:
    def __init__(self, check):
        self.check = check
        self.stale = []
        self.written = 0

    def write(self, relative, value):
        text = (value if isinstance(value, str) else dump(value)) + "\n"
        path = os.path.join(ASSETS, relative)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            return
        if self.check:
            self.stale.append(relative)
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        self.written += 1



def mesh(name):
    return "meshes/%s.mesh" % name


def lit(color, specular=0.0, emissive=None):
    m = {"$type": "Material", "shader": "Lit", "color": r3(color) + [1]}
    if emissive:
        m["emissive"] = r3(emissive) + [0]
    if specular:
        m["floats"] = {"Specular": specular, "Shininess": 24}
    return m



# --- scene-file building ----------------------------------------------------------------------------


class Ids:
    def __init__(self):
        self.next = 1

    def take(self):
        i = self.next
        self.next += 1
        return i


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, active=None,
        ident=None):
    o = {"name": name}
    if ident is not None:
        o["id"] = ident
    if active is not None:
        o["active"] = active
    if position is not None and any(position):
        o["position"] = r3(position)
    if rotation is not None and any(rotation):
        o["rotation"] = r3(rotation)
    if scale is not None and list(scale) != [1, 1, 1]:
        o["scale"] = r3(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(name, mesh_name, material, position, scale, rotation=None, collider=False):
    comps = [{"$type": "MeshFilter", "sharedMesh": mesh(mesh_name)},
             {"$type": "MeshRenderer", "sharedMaterials": [material]}]
    if collider:
        comps.append({"$type": "BoxCollider"})
    return obj(name, position, rotation, scale, comps)


def count_objects(o):
    return 1 + sum(count_objects(c) for c in o.get("children", []))


def renumber(tree, ids):
    """A copy of a template tree with fresh local ids (for placing it inline in another file)."""
    mapping = {}

    def collect(o):
        if "id" in o:
            mapping[o["id"]] = ids.take()
        for c in o.get("components", []):
            if "id" in c:
                mapping[c["id"]] = ids.take()
        for ch in o.get("children", []):
            collect(ch)

    collect(tree)
    ref_fields = {"StartPoint", "NextPoint", "Ref", "AnimController", "Legs", "CockpitRoot", "rootFloor",
                  "rootObjects", "rootColliders", "rootUnits", "navigationSurface", "Flash", "FirePoint",
                  "BulletOutPoint", "BulletOutVector"}

    def copy(o):
        o2 = {}
        for k, v in o.items():
            if k == "id":
                o2[k] = mapping[v]
            elif k == "components":
                comps = []
                for c in v:
                    c2 = {}
                    for ck, cv in c.items():
                        if ck == "id" or (ck in ref_fields and isinstance(cv, int)):
                            c2[ck] = mapping[cv]
                        else:
                            c2[ck] = cv
                    comps.append(c2)
                o2[k] = comps
            elif k == "children":
                o2[k] = [copy(c) for c in v]
            else:
                o2[k] = v
        return o2

    return copy(tree), mapping


