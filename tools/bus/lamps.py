"""The driven bus's working lamps, a subtree "Lamps" under the bus's root: headlights that light
the road (one spot light per lamp set, whose range is the beam: shorter for low beam, longer for
high beam), rear lamps that come on with them at night, indicator lamps that blink with their own
clip, and the siren's red and blue lamps on the roof, flashed by PoliceLights. Every lamp has a
glowing mesh that switches with it; the indicators also have dim lenses that show while they are
dark.

Two lamp sets fit the bus bodies: Set13 for models 1 and 3 and Set2456 for the others. The
cockpit's dashboard shows one set for the chosen model. Every position is in LAMPS below, in the
bus's own frame (x right, y up, z forward, origin at road level), so matching the lamps to a
reworked body is a change of that table only.

    from bus import lamps
    lamps.rig()             # the "Lamps" object, a child of the bus's root
    lamps.DASHBOARD         # the dashboard's fields and the paths they refer to
    lamps.materials(out)    # writes the lamp materials under out/assets/materials
"""
import json
import os

ROOT_NAME = "Lamps"
BUS = "Bus"

# Per set: the two headlamps (left, right), where the beam's spot light sits, the two tail lamps
# and each side's indicator lamps (front, rear, side repeater). Right-hand lamps mirror the left.
LAMPS = {
    "Set13": {
        "head": (-0.85, 0.85, 6.565),
        "beam": (0.0, 1.3, 6.8),
        "tail": (-1.0, 1.1, -5.565),
        "indicators": [(-1.15, 0.85, 6.565), (-1.15, 1.45, -5.565), (-1.28, 0.85, 4.8)],
    },
    "Set2456": {
        "head": (-0.85, 0.85, 6.575),
        "beam": (0.0, 1.3, 6.8),
        "tail": (-1.0, 1.1, -5.575),
        "indicators": [(-1.15, 0.85, 6.575), (-1.15, 1.45, -5.575), (-1.28, 0.85, 4.8)],
    },
}
# The siren's bar on the roof's front edge and its red (left) and blue (right) lamps.
SIREN = {"bar": (0.0, 3.52, 5.4), "lamp": (-0.42, 3.66, 5.4)}

# A lamp's glowing face: thin boxes over the body's own lamp shapes.
HEAD_SIZE = (0.5, 0.26, 0.05)
TAIL_SIZE = (0.34, 0.5, 0.05)
INDICATOR_SIZE = (0.2, 0.16, 0.05)
SIDE_SIZE = (0.05, 0.12, 0.26)
SIREN_SIZE = (0.42, 0.22, 0.3)

BEAM = {"lightType": "spot", "color": "#fff1d8", "intensity": 10, "range": 50, "spotAngle": 60}
BEAM_PITCH = 2  # degrees below the horizon
REAR_GLOW = {"lightType": "point", "color": "#ff2a1a", "intensity": 1.6, "range": 7}
SIREN_LIGHT = {"lightType": "point", "intensity": 3.5, "range": 14}

MATERIALS = {
    "lamp_head_glow": {"kind": "unlit", "color": "#fffbef"},
    "lamp_tail_glow": {"kind": "unlit", "color": "#ff2a1a"},
    # The rim of light round a brake lamp (bus_rig.BRAKE_LIGHTS, the army lorry's): a deeper red
    # than the lamp, so the lamp reads as glowing out into it.
    "lamp_brake_halo": {"kind": "unlit", "color": "#b3241a"},
    "lamp_indicator_glow": {"kind": "unlit", "color": "#ffb020"},
    "lamp_indicator_lens": {"kind": "lit", "color": "#8a5a16"},
    "lamp_siren_red": {"kind": "unlit", "color": "#ff2020"},
    "lamp_siren_blue": {"kind": "unlit", "color": "#2a6bff"},
    "lamp_siren_bar": {"kind": "lit", "color": "#23262b"},
}


def mirror(p):
    return (-p[0], p[1], p[2])


def box(name, pos, size, material):
    return {"name": name, "position": list(pos), "scale": list(size),
            "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [material],
                            "castShadows": False}]}


def light(name, pos, settings, rotation=None, color=None, children=()):
    o = {"name": name, "position": list(pos), "components": [{"type": "Light", **settings}]}
    if color:
        o["components"][0]["color"] = color
    if rotation:
        o["rotation"] = list(rotation)
    if children:
        o["children"] = list(children)
    return o


def indicator_boxes(positions, material):
    names = ("Front", "Rear", "Side")
    return [box(n, p, SIDE_SIZE if n == "Side" else INDICATOR_SIZE, material)
            for n, p in zip(names, positions)]


def side(set_name, right):
    pts = LAMPS[set_name]["indicators"]
    return [mirror(p) for p in pts] if right else list(pts)


def headlights(set_name):
    s = LAMPS[set_name]
    # The beam is the set's first child: the dashboard sets its range.
    return {"name": set_name, "children": [
        light("Beam", s["beam"], BEAM, rotation=(BEAM_PITCH, 0, 0)),
        box("GlowL", s["head"], HEAD_SIZE, "lamp_head_glow"),
        box("GlowR", mirror(s["head"]), HEAD_SIZE, "lamp_head_glow")]}


def rear(set_name):
    s = LAMPS[set_name]
    x, y, z = s["tail"]
    return {"name": set_name, "children": [
        light("Glow", (0, y, z - 0.4), REAR_GLOW),
        box("TailL", s["tail"], TAIL_SIZE, "lamp_tail_glow"),
        box("TailR", mirror(s["tail"]), TAIL_SIZE, "lamp_tail_glow")]}


def indicator(name, right):
    # The clip indicator_blink switches "Lamp" on and off, 0.4 s each; the sets below it are
    # chosen by the bus model.
    return {"name": name, "active": False,
            "components": [{"type": "Animation", "clip": "indicator_blink"}],
            "children": [{"name": "Lamp", "children": [
                {"name": s, "children": indicator_boxes(side(s, right), "lamp_indicator_glow")}
                for s in LAMPS]}]}


def siren():
    bar = SIREN["bar"]
    red = SIREN["lamp"]
    blue = mirror(red)
    glow = lambda material: [box("Glow", (0, 0, 0), SIREN_SIZE, material)]
    return {"name": "Siren", "active": False,
            "components": [{"type": "PoliceLights",
                            "RedLights": [path_to("Siren/Red", "Light")],
                            "BlueLights": [path_to("Siren/Blue", "Light")],
                            "RedGlows": [path_to("Siren/Red/Glow", "MeshRenderer")],
                            "BlueGlows": [path_to("Siren/Blue/Glow", "MeshRenderer")]}],
            "children": [box("Bar", bar, (1.3, 0.12, 0.36), "lamp_siren_bar"),
                         light("Red", red, SIREN_LIGHT, color="#ff2a20", children=glow("lamp_siren_red")),
                         light("Blue", blue, SIREN_LIGHT, color="#3070ff", children=glow("lamp_siren_blue"))]}


def path_to(rel, component=None):
    r = {"path": f"{BUS}/{ROOT_NAME}/{rel}"}
    if component:
        r["component"] = component
    return r


def rig():
    """The "Lamps" subtree for the bus's root; every lamp starts dark."""
    lenses = {"name": "Lenses", "children": [
        {"name": s, "children": indicator_boxes(side(s, False), "lamp_indicator_lens") +
         [dict(b, name=b["name"] + "R") for b in indicator_boxes(side(s, True), "lamp_indicator_lens")]}
        for s in LAMPS]}
    return {"name": ROOT_NAME, "children": [
        lenses,
        {"name": "Indicators", "children": [indicator("Left", False), indicator("Right", True)]},
        {"name": "Headlights", "active": False, "children": [headlights(s) for s in LAMPS]},
        {"name": "RearLights", "active": False, "children": [rear(s) for s in LAMPS]},
        siren()]}


# The dashboard's lamp fields and what they refer to.
DASHBOARD = {
    "LeftIndicator": path_to("Indicators/Left"),
    "rightIndicator": path_to("Indicators/Right"),
    "IndicatorFOr1And3": path_to("Lenses/Set13"),
    "IndicatorFOr1And3Left": path_to("Indicators/Left/Lamp/Set13"),
    "IndicatorFOr1And3Right": path_to("Indicators/Right/Lamp/Set13"),
    "frontLightFOr1And3": path_to("Headlights/Set13"),
    "BackLights1and3": path_to("RearLights/Set13"),
    "IndicatorFOr2And4": path_to("Lenses/Set2456"),
    "IndicatorFOr2And4Left": path_to("Indicators/Left/Lamp/Set2456"),
    "IndicatorFOr2And4Right": path_to("Indicators/Right/Lamp/Set2456"),
    "frontLightFOr2And4": path_to("Headlights/Set2456"),
    "BackLights2and4": path_to("RearLights/Set2456"),
    "frontLight": path_to("Headlights"),
    "BackLight": path_to("RearLights"),
    "SirenLights": path_to("Siren"),
}


def materials(out):
    folder = os.path.join(out, "assets", "materials")
    os.makedirs(folder, exist_ok=True)
    for name, doc in MATERIALS.items():
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
            f.write(json.dumps(doc) + "\n")
