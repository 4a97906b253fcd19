"""The mech's cockpit interior, its animation and the aim object.

Cockpit coordinates: the origin is the pilot's eye, +z is the view axis (the camera sits on the eye
and turns with the cockpit, so the interior always stands where it is drawn here), +y up. At one
unit ahead the 62-degree view spans about y -0.6..0.6 and, on a 16:9 screen, x -1.07..1.07. The
windshield opening runs from 17 degrees below the view axis to 22 degrees above it.

Only the controls carry colliders: the move button and the weapon panels, which a touch ray from the
camera is meant to hit. Everything else is collider-free, so that neither the touch rays nor the aim
ray from the pilot's head (8 degrees above the view axis, through the windshield) stop on the
cockpit itself.
"""
import math

from scene_build import lit, obj, r3, shape

C = lambda n: "materials/common/%s.json" % n

MATERIALS = {
    "cockpit_panel": lit([0.22, 0.24, 0.27], specular=0.25),
    "cockpit_trim": lit([0.55, 0.32, 0.08], specular=0.2),
    "button_move": lit([0.05, 0.35, 0.12], specular=0.5, emissive=[0.15, 0.85, 0.3]),
    "button_move_dim": lit([0.04, 0.12, 0.06], specular=0.2),
    "button_ring": lit([0.45, 0.47, 0.5], specular=0.6),
    "indicator_red": lit([0.25, 0.03, 0.02], emissive=[1.0, 0.12, 0.08]),
    "indicator_off": lit([0.08, 0.08, 0.09]),
    "bar_back": lit([0.04, 0.05, 0.06]),
    "dice_white": lit([0.92, 0.9, 0.86], specular=0.4),
    "dice_pip": lit([0.08, 0.05, 0.05]),
    "cord": lit([0.1, 0.1, 0.1]),
    "reticle": {"$type": "Material", "shader": "Unlit", "color": [1.0, 0.3, 0.15, 1.0]},
}


def label(name, text, position, size, color, alignment="Center", rotation=None, ident=None):
    comp = {"$type": "TextLabel3D", "text": text, "size": size, "color": r3(color) + [1], "alignment": alignment}
    if ident is not None:
        comp["id"] = ident
    return obj(name, position, rotation, components=[comp])


def bar(name, material, position, length, height, ident, back=True):
    """A bar that shrinks toward its left end: the object named `name` is the left end and its local x
    scale is the fraction shown; the fill hangs to the right of it."""
    fill = obj(name, [position[0] - length / 2, position[1], position[2]], ident=ident, children=[
        shape("Fill", "box", material, [length / 2, 0, 0], [length, height, 0.012])])
    if not back:
        return [fill]
    return [shape(name + " Back", "box", C("bar_back"), [position[0], position[1], position[2] + 0.008],
                  [length + 0.02, height + 0.02, 0.01]), fill]


def weapon_panel(ids, name, weapon_id, x, icon):
    """One weapon panel: a touchable plate with the weapon's icon, an ammunition bar and the selected
    and reloading marks. Returns the panel object and its CockpitWeaponRef id."""
    ref_id, fill_id, select_id, reload_id = ids.take(), ids.take(), ids.take(), ids.take()
    children = [
        shape("Plate", "box", C("cockpit_panel"), [0, 0, 0.01], [0.3, 0.15, 0.02]),
        obj("Select", [0, 0, 0], ident=select_id, active=False, children=[
            shape("Edge Top", "box", C("indicator_green"), [0, 0.077, 0], [0.31, 0.012, 0.024]),
            shape("Edge Bottom", "box", C("indicator_green"), [0, -0.077, 0], [0.31, 0.012, 0.024]),
            shape("Edge L", "box", C("indicator_green"), [-0.155, 0, 0], [0.012, 0.15, 0.024]),
            shape("Edge R", "box", C("indicator_green"), [0.155, 0, 0], [0.012, 0.15, 0.024]),
        ]),
        obj("Reload", [0, 0, 0], ident=reload_id, active=False, children=[
            shape("Lamp", "box", C("indicator_amber"), [0.11, 0.045, -0.004], [0.05, 0.03, 0.012]),
            label("Text", "RELOAD", [-0.03, 0.032, -0.006], 0.028, [1.0, 0.62, 0.15]),
        ]),
    ] + icon + bar("Ammo", C("indicator_cyan"), [0, -0.045, -0.004], 0.24, 0.022, fill_id)
    panel = obj(name, [x, 0, 0], components=[
        {"$type": "CockpitWeaponRef", "id": ref_id, "Weapon": weapon_id, "ProgressFill": fill_id,
         "PanelSelect": select_id, "PanelReload": reload_id},
        {"$type": "BoxCollider", "size": [0.3, 0.15, 0.06]},
    ], children=children)
    return panel, ref_id


def rotary_icon(heavy):
    r = 0.012 if not heavy else 0.018
    n = 6
    parts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        parts.append(shape("Icon Barrel %d" % (k + 1), "cylinder_low", C("button_ring"),
                           [0.03 * math.cos(a) - 0.02, 0.028 + 0.018 * math.sin(a), -0.004],
                           [r * 2, 0.12 if heavy else 0.1, r * 2], [0, 0, 90]))
    return parts


# Where the two panel groups stand: the move button and the battle panels keep their colliders 4% of
# the screen height clear of its bottom edge (at 62 degrees the screen's bottom edge lies 0.6 below
# the view axis one unit ahead). They never leave those places: the battle folds the move panel
# away and unfolds the battle panels where they stand, so that no control is ever cut by the
# screen's edge, not even halfway through.
MOVE_REST = [0, -0.38, 1.0]
BATTLE_RAISED = [0, -0.4, 0.96]
FOLDED = 0.03   # the scale of a folded panel: too small to see or touch, never degenerate
FOLD = 0.3      # seconds the move panel takes to fold or unfold
UNFOLD = 0.5    # seconds the battle panels take


def interior(ids, weapons):
    """The interior under the cockpit's turning object; `weapons` maps "rotary" and "heavy" to the
    WeaponObject ids the panels stand for. Returns (tree, refs) with the ids other parts need."""
    f, d, p = C("cockpit_frame"), C("cockpit_dash"), C("cockpit_panel")
    ref_id, animator_id = ids.take(), ids.take()
    head_root_id, player_head_id, dice_root_id = ids.take(), ids.take(), ids.take()
    panel_move_id, panel_battle_id, button_id = ids.take(), ids.take(), ids.take()
    label_id, health_id = ids.take(), ids.take()

    frame = obj("Frame", children=[
        # The roof and its lip: the opening's top edge at about 22 degrees above the view axis.
        shape("Roof", "cockpit_roof", f, [0, 0.74, 0.8], [3.4, 0.3, 1.6]),
        shape("Roof Lip", "box", C("cockpit_trim"), [0, 0.59, 1.55], [2.9, 0.03, 0.05]),
        shape("Alert Housing", "box", d, [0, 0.6, 1.3], [0.26, 0.06, 0.12]),
        # Pillars lean inward toward the top, framing the windshield left and right.
        shape("Pillar L", "cockpit_pillar", f, [-1.28, 0.08, 1.2], [0.16, 1.5, 0.16], [0, 0, -12]),
        shape("Pillar R", "cockpit_pillar", f, [1.28, 0.08, 1.2], [0.16, 1.5, 0.16], [0, 0, 12]),
        shape("Side Wall L", "cockpit_wall", f, [-1.55, 0.0, 0.5], [0.2, 1.6, 1.6]),
        shape("Side Wall R", "cockpit_wall", f, [1.55, 0.0, 0.5], [0.2, 1.6, 1.6]),
        # The dashboard: its top edge 16 degrees below the view axis; the controls stand in front of
        # its face, the battle panels rise there from below the view.
        shape("Dashboard", "cockpit_dashboard", d, [0, -0.72, 1.32], [3.0, 0.52, 0.5]),
        shape("Dash Lip", "box", C("cockpit_trim"), [0, -0.465, 1.075], [2.6, 0.02, 0.02]),
        shape("Console L", "box", p, [-0.62, -0.56, 1.06], [0.5, 0.17, 0.02]),
        shape("Console R", "box", p, [0.62, -0.56, 1.06], [0.5, 0.17, 0.02]),
        shape("Readout L1", "box", C("indicator_green"), [-0.66, -0.52, 1.045], [0.3, 0.018, 0.01]),
        shape("Readout L2", "box", C("indicator_cyan"), [-0.7, -0.56, 1.045], [0.22, 0.018, 0.01]),
        shape("Readout L3", "box", C("indicator_green"), [-0.62, -0.6, 1.045], [0.38, 0.018, 0.01]),
        shape("Readout R1", "box", C("indicator_amber"), [0.66, -0.52, 1.045], [0.3, 0.018, 0.01]),
        shape("Readout R2", "box", C("indicator_green"), [0.7, -0.56, 1.045], [0.22, 0.018, 0.01]),
        shape("Readout R3", "box", C("indicator_cyan"), [0.62, -0.6, 1.045], [0.38, 0.018, 0.01]),
    ])

    alert = obj("Alert Lamp", [0, 0.565, 1.3], children=[
        shape("Lamp Off", "box", C("indicator_off"), [0, 0, 0], [0.2, 0.02, 0.08]),
        shape("Lamp On", "box", C("indicator_red"), [0, -0.002, 0], [0.21, 0.02, 0.085]),
    ])
    # The move panel in the middle of the dash: one round button the touch ray walks the mech with.
    # Its collider is a little larger than the button, so a thumb's width of error still walks.
    # While the battle prompt is up (the alert clip) the glowing cap and caption give way to dim
    # ones, so that the prompt is the one bright control.
    button = obj("Button Move", [0, 0, 0], [-52, 0, 0], components=[
        {"$type": "BoxCollider", "id": button_id, "size": [0.26, 0.06, 0.26]}], children=[
        shape("Ring", "cylinder", C("button_ring"), [0, 0, 0], [0.21, 0.03, 0.21]),
        shape("Cap", "cylinder", C("button_move"), [0, 0.02, 0], [0.165, 0.03, 0.165]),
        dict(shape("Cap Dim", "cylinder", C("button_move_dim"), [0, 0.02, 0], [0.165, 0.03, 0.165]), active=False),
    ])
    panel_move = obj("Panel Move", MOVE_REST, ident=panel_move_id, children=[
        button,
        label("Caption", "MOVE", [0, 0.105, 0.03], 0.035, [0.55, 1.0, 0.65]),
        dict(label("Caption Dim", "MOVE", [0, 0.105, 0.03], 0.035, [0.2, 0.32, 0.24]), active=False),
    ])

    # The battle panels unfold in front of the dash: health on the left, the weapons in the middle
    # (where the move button folds away), the target counter on the right.
    rotary_panel, rotary_ref = weapon_panel(ids, "Weapon Panel 1", weapons["rotary"], -0.17, rotary_icon(False))
    heavy_panel, heavy_ref = weapon_panel(ids, "Weapon Panel 2", weapons["heavy"], 0.17, rotary_icon(True))
    panel_battle = obj("Panel Battle", BATTLE_RAISED, scale=[FOLDED] * 3, active=False, ident=panel_battle_id, children=[
        obj("Panel Health", [-0.6, 0, 0.02], children=[
            shape("Plate", "box", p, [0, 0, 0.01], [0.36, 0.13, 0.02]),
            label("Caption", "HULL", [0, 0.035, -0.004], 0.032, [0.7, 0.85, 0.75]),
        ] + bar("Health", C("indicator_green"), [0, -0.02, -0.004], 0.3, 0.03, health_id)),
        obj("Panel Weapons", [0, 0, 0], active=False, children=[rotary_panel, heavy_panel]),
        obj("Panel Targets", [0.6, 0, 0.02], children=[
            shape("Plate", "box", p, [0, 0, 0.01], [0.36, 0.13, 0.02]),
            label("Caption", "TARGETS", [0, 0.035, -0.004], 0.032, [1.0, 0.6, 0.5]),
            label("Counter", "0 / 0", [0, -0.035, -0.004], 0.06, [1.0, 0.35, 0.25], ident=label_id),
        ]),
    ])

    # The hanging dice: a cord from the roof's lip in the upper right of the windshield; the clip of
    # the walking state swings it, the status jolts nudge its root.
    dice = obj("Dice Root", [0.52, 0.58, 1.28], ident=dice_root_id, children=[
        shape("Cord", "box", C("cord"), [0, -0.06, 0], [0.004, 0.12, 0.004]),
        obj("Dice", [0, -0.14, 0], [12, 30, 8], children=[
            shape("Cube", "box", C("dice_white"), [0, 0, 0], [0.05, 0.05, 0.05]),
            shape("Pip", "box", C("dice_pip"), [0, 0, -0.026], [0.012, 0.012, 0.004]),
            shape("Pip 2", "box", C("dice_pip"), [0.012, 0.012, 0.026], [0.01, 0.01, 0.004]),
        ]),
    ])

    head = obj("Head Root", ident=head_root_id, children=[obj("Player Head", ident=player_head_id)])

    tree = obj("Cockpit Interior", components=[
        {"$type": "CockpitRef", "id": ref_id, "PlayerHead": player_head_id, "PanelMove": panel_move_id,
         "PanelBattle": panel_battle_id, "LabelAmountTargets": label_id, "ProgressHealth": health_id,
         "ButtonMove": button_id, "AnimController": animator_id, "DiceRoot": dice_root_id,
         "HeadRoot": head_root_id, "WeaponRefs": [rotary_ref, heavy_ref]},
        {"$type": "Animator", "id": animator_id, "controller": "cockpit/cockpit_animator.json"},
    ], children=[head, frame, alert, panel_move, panel_battle, dice])
    return tree, {"ref": ref_id, "player_head": player_head_id, "button": button_id}


# --- the interior's animation -----------------------------------------------------------------------



def _ch(path, prop, keys):
    return {"path": path, "property": prop, "keys": [r3(k) for k in keys]}


def _panels(length, up):
    """Keys that fold the move panel away and unfold the battle panels (or the other way round) over
    a clip of `length` seconds: the one going away first, the other after it. A clip keys every
    channel from its first frame, so a clip that interrupts another still ends in its own pose."""
    f, one = [FOLDED] * 3, [1, 1, 1]
    fold = min(FOLD, length)
    if length < 0.01:  # a pose, not a movement
        move, battle = (f, one) if up else (one, f)
        return [_ch("Panel Move", "LocalScale", [[0] + move]), _ch("Panel Move", "Active", [[0, 0 if up else 1]]),
                _ch("Panel Battle", "LocalScale", [[0] + battle]),
                _ch("Panel Battle", "Active", [[0, 1 if up else 0]])]
    if up:
        move = [[0] + one, [fold] + f]
        move_on = [[0, 1], [fold, 0]]
        battle = [[0] + f, [length - min(UNFOLD, length)] + f, [length] + one]
        battle_on = [[0, 1]]
    else:
        move = [[0] + f, [length - fold] + f, [length] + one]
        move_on = [[0, 0], [length - fold, 1]]
        battle = [[0] + one, [min(UNFOLD, length)] + f]
        battle_on = [[0, 1], [min(UNFOLD, length), 0]]
    return [_ch("Panel Move", "LocalScale", move), _ch("Panel Move", "Active", move_on),
            _ch("Panel Battle", "LocalScale", battle), _ch("Panel Battle", "Active", battle_on)]


def cockpit_clips():
    # Every clip but the alert's puts the lamp out and lights the move button; the alert dims it
    # while the battle prompt (on the screen layer) is up.
    dim = lambda on: [_ch("Panel Move/Button Move/Cap", "Active", [[0, 0 if on else 1]]),
                      _ch("Panel Move/Button Move/Cap Dim", "Active", [[0, 1 if on else 0]]),
                      _ch("Panel Move/Caption", "Active", [[0, 0 if on else 1]]),
                      _ch("Panel Move/Caption Dim", "Active", [[0, 1 if on else 0]])]
    lamp = lambda on: [_ch("Alert Lamp/Lamp On", "Active", [[0, 1 if on else 0]])] + dim(on)
    weapons_shown = lambda v, t=0: _ch("Panel Battle/Panel Weapons", "Active", [[t, v]])
    return {
        # At rest on the route: the move button up, the battle panels down and put away.
        "move": {"$type": "AnimationClip", "length": 0.5, "loop": False,
                 "channels": _panels(0.001, False) + lamp(False) + [weapons_shown(0)]},
        # Walking: the dice swing on its cord and the button's cap glows a little brighter.
        "walk": {"$type": "AnimationClip", "length": 1.0, "loop": True, "channels": [
            _ch("Dice Root", "LocalRotation", [[0, 0, 0, 7], [0.25, 4, 0, 0], [0.5, 0, 0, -7], [0.75, -4, 0, 0],
                                               [1, 0, 0, 7]]),
            ] + lamp(False)},
        # Enemies detected: the alert lamp blinks until the battle starts.
        "alert": {"$type": "AnimationClip", "length": 0.6, "loop": True, "channels": [
            _ch("Alert Lamp/Lamp On", "Active", [[0, 1], [0.3, 0]])] + dim(True)},
        # Into battle: the move panel folds away, then the battle panels unfold.
        "battle": {"$type": "AnimationClip", "length": 0.7, "loop": False,
                   "channels": _panels(0.7, True) + lamp(False) + [weapons_shown(1)]},
        "battle_ready": {"$type": "AnimationClip", "length": 0.5, "loop": False,
                         "channels": _panels(0.001, True) + lamp(False) + [weapons_shown(1)]},
        # Back to the route: the weapon panels go at once (no weapon is chosen on the way out), the
        # other battle panels fold away, then the move panel unfolds.
        "lower": {"$type": "AnimationClip", "length": 0.7, "loop": False,
                  "channels": _panels(0.7, False) + lamp(False) + [
                      _ch("Panel Battle/Panel Weapons", "Active", [[0, 0]])]},
        # A weapon change: the weapon panels dip and come back; the guns swap at the bottom of the dip.
        "change_weapon": {"$type": "AnimationClip", "length": 0.5, "loop": False, "channels": [
            _ch("Panel Battle/Panel Weapons", "LocalPosition", [[0, 0, 0, 0], [0.22, 0, -0.03, 0], [0.5, 0, 0, 0]]),
            weapons_shown(1)],
            "events": [{"time": 0.22, "operation": "AnimEvent"}]},
    }


def cockpit_animator():
    """"Speed Move" switches between standing and walking, "Battle button" lights the alert, the
    triggers "Battle" and "Move" raise and lower the panels, "Change weapon" plays the change.
    "Panel health", "Panel targets" and "Show weapons" are set with the triggers and declared so
    that they are there to be set; the panels move together with the triggers."""
    clip = lambda n: "cockpit/anims/%s.json" % n
    cond = lambda p, mode, thr=0: {"parameter": p, "mode": mode, "threshold": thr}
    walking, standing = cond("Speed Move", "Greater", 0.5), cond("Speed Move", "Less", 0.5)
    change = {"to": "Change Weapon", "conditions": [cond("Change weapon", "True")]}
    return {
        "$type": "AnimatorController",
        "parameters": [
            {"name": "Speed Move", "type": "Float"},
            {"name": "Battle button", "type": "Bool"},
            {"name": "Panel health", "type": "Bool"},
            {"name": "Panel targets", "type": "Bool"},
            {"name": "Show weapons", "type": "Bool"},
            {"name": "Battle", "type": "Trigger"},
            {"name": "Move", "type": "Trigger"},
            {"name": "Change weapon", "type": "Trigger"},
        ],
        "anyStateTransitions": [
            {"to": "Battle", "conditions": [cond("Battle", "True")], "duration": 0},
            {"to": "Lower", "conditions": [cond("Move", "True")], "duration": 0},
        ],
        "states": [
            {"name": "Move", "clip": clip("move"), "transitions": [
                {"to": "Alert", "conditions": [cond("Battle button", "True")]},
                {"to": "Walk", "conditions": [walking], "duration": 0.2}]},
            {"name": "Walk", "clip": clip("walk"), "transitions": [
                {"to": "Alert", "conditions": [cond("Battle button", "True")]},
                {"to": "Move", "conditions": [standing], "duration": 0.4}]},
            {"name": "Alert", "clip": clip("alert"), "transitions": [
                {"to": "Move", "conditions": [cond("Battle button", "False")]}]},
            # A weapon chosen while the panels unfold changes once they stand (the trigger waits).
            {"name": "Battle", "clip": clip("battle"), "transitions": [
                {"to": "Battle Ready", "hasExitTime": True, "exitTime": 1}]},
            {"name": "Battle Ready", "clip": clip("battle_ready"), "transitions": [change]},
            {"name": "Change Weapon", "clip": clip("change_weapon"), "transitions": [
                {"to": "Battle Ready", "hasExitTime": True, "exitTime": 1}]},
            {"name": "Lower", "clip": clip("lower"), "transitions": [
                {"to": "Move", "hasExitTime": True, "exitTime": 1}]},
        ],
    }


# --- aiming -----------------------------------------------------------------------------------------


def aim_object(ids):
    """The aim object: moved onto the pilot's head every frame; its Ref is pitched by the preset's
    offset and casts the aim ray along its forward axis. Shown in battle: a cross on the aim line
    20 units out, which is where the guns converge when the ray meets nothing nearer."""
    object_id, ref_id, pivot_id, target_id = ids.take(), ids.take(), ids.take(), ids.take()
    m = C("reticle")
    cross = obj("Reticle", [0, 0, 20], children=[
        shape("Bar Top", "box", m, [0, 0.55, 0], [0.08, 0.5, 0.02]),
        shape("Bar Bottom", "box", m, [0, -0.55, 0], [0.08, 0.5, 0.02]),
        shape("Bar L", "box", m, [-0.55, 0, 0], [0.5, 0.08, 0.02]),
        shape("Bar R", "box", m, [0.55, 0, 0], [0.5, 0.08, 0.02]),
        shape("Dot", "box", m, [0, 0, 0], [0.08, 0.08, 0.02]),
    ])
    tree = obj("Aim", components=[{"$type": "AimObject", "id": object_id, "Preset": "presets/aim.json",
                                   "Ref": ref_id}], children=[
        obj("Aim Ref", components=[{"$type": "AimRef", "id": ref_id, "AimPivot": pivot_id,
                                    "AimTargetPoint": target_id}], children=[
            # The target point starts far out on the aim line and rides along with it until the
            # ray first meets something: the guns look ahead, not at the scene's origin.
            obj("Aim Pivot", ident=pivot_id, children=[cross, obj("Aim Target Point", [0, 0, 300], ident=target_id)])]),
    ])
    return tree, object_id
