#!/usr/bin/env python3
"""Fails when a game source file includes a header of a layer it may not build on.

The game's libraries form a one-way graph (drawn in the README): each layer below names the layers it
may include. A file belongs to the layer of the most specific pattern that matches its path under
src/: the shared records live beside their features' logic but form a layer of their own below it.

    check_layers.py [SRC_DIR]      check every .h/.cpp under SRC_DIR (default: the repository's src/)
    check_layers.py --self-test    check that an upward include is caught
"""
import fnmatch
import os
import re
import sys
import tempfile

# Layer: (path patterns under src/, layers it may include besides its own).
LAYERS = {
    "platform": (["platform/*"], []),
    "core": (["core/*"], ["platform"]),
    "audio": (["audio/*"], ["core", "platform"]),
    "view": (["view/*"], ["core", "platform"]),
    "records": ([
        "mech/mech_feature.*",
        "combat/combat_records.*",
        "cockpit/cockpit_records.*",
        "cockpit/cockpit_ui_feature.*",
        "screens/screen_construction.h",
        "mech/records_types.*",
    ], ["audio", "core", "platform"]),
    "tilemap": (["tilemap/*"], ["audio", "core", "platform"]),
    "mech": (["mech/*"], ["records", "audio", "core", "platform"]),
    "combat": (["combat/*"], ["records", "view", "audio", "core", "platform"]),
    "cockpit": (["cockpit/*"], ["records", "view", "audio", "core", "platform"]),
    "screens": (["screens/*"], ["records", "audio", "core", "platform"]),
    "topdown": (["topdown/*"], ["tilemap", "view", "audio", "core", "platform"]),
    "topdown_mode": (["topdown_mode/*"], ["mech", "combat", "cockpit", "screens", "topdown", "tilemap",
                                          "records", "view", "audio", "core", "platform"]),
    "bot": (["bot/*"], ["mech", "combat", "cockpit", "screens", "records", "view", "audio", "core",
                        "platform"]),
    "app": (["app/*"], ["bot", "topdown_mode", "mech", "combat", "cockpit", "screens", "topdown",
                        "tilemap", "records", "view", "audio", "core", "platform"]),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative):
    """The layer of a path relative to src/ (forward slashes), or None."""
    best, best_len = None, -1
    for name, (patterns, _) in LAYERS.items():
        for pattern in patterns:
            if fnmatch.fnmatchcase(relative, pattern):
                # A pattern naming files beats one naming a whole folder.
                specific = len(pattern.replace("*", ""))
                if specific > best_len:
                    best, best_len = name, specific
    return best


def check(src):
    errors = []
    for root, _, files in os.walk(src):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, file)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            if "/" not in relative:
                continue
            layer = layer_of(relative)
            if layer is None:
                errors.append(f"src/{relative}: its folder is in no layer (add it to {__file__})")
                continue
            allowed = set(LAYERS[layer][1]) | {layer}
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or not os.path.exists(os.path.join(src, m.group(1))):
                        continue  # a library's or a sibling's header, not one of the layers'
                    target = layer_of(m.group(1))
                    if target not in allowed:
                        errors.append(f"src/{relative}:{number}: the {layer} layer includes "
                                      f"\"{m.group(1)}\" of the {target} layer; it may include only "
                                      + ", ".join(sorted(allowed)))
    return errors


def self_test():
    with tempfile.TemporaryDirectory() as src:
        def write(relative, text):
            os.makedirs(os.path.dirname(os.path.join(src, relative)), exist_ok=True)
            with open(os.path.join(src, relative), "w") as f:
                f.write(text)
        write("screens/level_start_ui.h", "")
        write("mech/mech_feature.h", '#include "screens/level_start_ui.h"\n')  # records -> screens
        write("cockpit/cockpit_logic.cpp", '#include "mech/mech_feature.h"\n#include <vector>\n')
        write("cockpit/cockpit_ui_logic.cpp", '#include "screens/level_start_ui.h"\n')  # upward
        errors = check(src)
        expected = ["src/cockpit/cockpit_ui_logic.cpp:1", "src/mech/mech_feature.h:1"]
        found = sorted(e.split(": ")[0] for e in errors)
        if found != expected:
            print("self-test: expected errors at", expected, "found", errors)
            return 1
    print("self-test: upward includes are caught")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    errors = check(os.path.normpath(src))
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) against the layer graph")
        return 1
    print("every include follows the layer graph")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
