#!/usr/bin/env python3
"""Writes the hero's looks under assets/topdown/heroes/: for each skin a model template (the hero
template's "Model" tree with the skin's body and trim materials), those materials, and the
HeroPreset that names the model. The hero bar shows one button per skin with the icon
ui/icons/hero_NAME.png (tools/icons/recipes/hero_NAME.json). Deterministic; --check fails when a
committed file differs from what this writes."""
import copy, json, os, sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ASSETS, "topdown", "heroes")
BODY, TRIM = "topdown/actors/materials/hero_body.json", "topdown/actors/materials/hero_trim.json"

# name: (body colour, trim colour); the first is the hero template's own look.
SKINS = {
    "scout": (None, None),
    "brute": ([0.78, 0.33, 0.24, 1], [0.82, 0.85, 0.88, 1]),
    "shadow": ([0.36, 0.29, 0.54, 1], [0.95, 0.76, 0.31, 1]),
}


def dump(data):
    return json.dumps(data, indent=1) + "\n"


def files():
    hero = json.load(open(os.path.join(ASSETS, "topdown", "actors", "hero.json")))
    preset = json.load(open(os.path.join(ASSETS, "topdown", "actors", "hero_preset.json")))
    model = next(c for c in hero["root"]["children"] if c["name"] == "Model")
    out = {}
    for name, (body, trim) in SKINS.items():
        tree = copy.deepcopy(model)
        swap = {}
        if body:
            swap[BODY] = f"topdown/heroes/materials/{name}_body.json"
            swap[TRIM] = f"topdown/heroes/materials/{name}_trim.json"
            out[f"materials/{name}_body.json"] = {"$type": "Material", "shader": "Lit", "color": body, "floats": {"Specular": 0.3}}
            out[f"materials/{name}_trim.json"] = {"$type": "Material", "shader": "Lit", "color": trim, "floats": {"Specular": 0.6}}

        def recolour(o):
            for c in o.get("components", []):
                if "sharedMaterials" in c: c["sharedMaterials"] = [swap.get(m, m) for m in c["sharedMaterials"]]
            for ch in o.get("children", []): recolour(ch)
        recolour(tree)
        out[f"{name}_model.json"] = {"$type": "Template", "root": tree}
        skin = dict(preset)
        skin["Ref"] = f"topdown/heroes/{name}_model.json"
        out[f"{name}.json"] = {"$type": "HeroPreset", **{k: v for k, v in skin.items() if k != "$type"}}
    return {path: dump(data) for path, data in out.items()}


def main():
    check = "--check" in sys.argv
    stale = []
    for path, text in files().items():
        full = os.path.join(OUT, path)
        if check:
            if not os.path.exists(full) or open(full).read() != text: stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        open(full, "w").write(text)
    if stale:
        print("out of date (run tools/topdown/make_hero_skins.py):", ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
