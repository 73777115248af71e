"""The sample add-on bus, tests/data/addons/buses/sample_bus/ (body.glb and bus.json), and a bad
one beside it, tests/data/addons/bad/rocket_bus/ (a top speed no bus has).

A player's add-on as a tool outside the game would write it (docs/modding.md): the body is built
here with struct and zlib alone, on the driven bus's outline (12 m long, 2.5 m wide), on wheels a
little larger and further apart than the rig's own. Its paint is vertex colours (a red skirt
shading to an orange waist), the windows one dark material, and the destination sign an embedded
picture drawn unlit, so the sample shows every way a model brings its colours.

    python3 -m tools sample_addon [--out DIR]
"""
import argparse
import json
import os

from tools.gltf import glb
from tools.gltf.make_test_model import png

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDER = os.path.join("tests", "data", "addons", "buses", "sample_bus")
BAD_FOLDER = os.path.join("tests", "data", "addons", "bad", "rocket_bus")

# (name, min corner, max corner, material, colour at the bottom, colour at the top)
RED, ORANGE, CREAM, GREY = (200, 40, 30, 255), (240, 140, 20, 255), (240, 230, 200, 255), \
    (90, 90, 95, 255)
PARTS = [
    ("Skirt", (-1.25, 0.35, -5.5), (1.25, 1.3, 6.5), 0, RED, ORANGE),
    ("Waist", (-1.25, 1.3, -5.5), (1.25, 1.6, 6.5), 0, ORANGE, ORANGE),
    ("Windows", (-1.22, 1.6, -5.45), (1.22, 2.9, 6.45), 1, None, None),
    ("Roof", (-1.25, 2.9, -5.5), (1.25, 3.2, 6.5), 0, CREAM, CREAM),
    ("Bumper", (-1.2, 0.32, 6.5), (1.2, 0.58, 6.62), 0, GREY, GREY),
    ("Sign", (-0.9, 2.62, 6.46), (0.9, 2.88, 6.5), 2, None, None),
]

# The destination sign: 8 x 2 pixels, cyan blocks on black, a colour nothing else on show has.
SIGN = [[(0, 210, 230, 255) if x % 3 != 2 else (20, 20, 20, 255) for x in range(8)],
        [(20, 20, 20, 255) if x % 3 == 1 else (0, 210, 230, 255) for x in range(8)]]

DATA = {
    "name": {"en": "Sample Line", "zh": "示例巴士"},
    "price": 4000,
    "topSpeed": 80,
    "seats": 38,
    "handling": 4,
    "model": "body.glb",
    "seat": [-0.7, 2.0, 4.15],
    "cameras": {"cab": [-0.7, 2.65, 4.4], "chase": {"distance": 15, "height": 6}},
    "wheels": [[-1.1, 0.55, 3.6], [1.1, 0.55, 3.6], [-1.1, 0.55, -2.7], [1.1, 0.55, -2.7]],
    "wheelRadius": 0.55,
    "lamps": {"head": [-0.85, 0.9, 6.6], "tail": [-1.0, 1.1, -5.55],
              "indicatorFront": [-1.15, 0.85, 6.53], "indicatorRear": [-1.15, 1.45, -5.53]},
}


def box(lo, hi, bottom, top):
    """Six faces of the box, each with its own four corners, counter-clockwise from outside (as
    glTF wants), coloured from `bottom` at its lowest corners to `top` at its highest."""
    pos, nor, uv, col, idx = [], [], [], [], []
    faces = [  # (normal, four corners as (x, y, z) picks of lo/hi: 0 = lo, 1 = hi)
        ((1, 0, 0), [(1, 0, 1), (1, 0, 0), (1, 1, 0), (1, 1, 1)]),
        ((-1, 0, 0), [(0, 0, 0), (0, 0, 1), (0, 1, 1), (0, 1, 0)]),
        ((0, 1, 0), [(0, 1, 1), (1, 1, 1), (1, 1, 0), (0, 1, 0)]),
        ((0, -1, 0), [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)]),
        ((0, 0, 1), [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]),
        ((0, 0, -1), [(1, 0, 0), (0, 0, 0), (0, 1, 0), (1, 1, 0)]),
    ]
    for normal, corners in faces:
        first = len(pos)
        for k, pick in enumerate(corners):
            pos.append(tuple(hi[i] if pick[i] else lo[i] for i in range(3)))
            nor.append(tuple(float(v) for v in normal))
            uv.append((1.0 if k in (1, 2) else 0.0, 1.0 if k >= 2 else 0.0))
            if bottom:
                col.append(top if pick[1] else bottom)
        idx.extend([first, first + 1, first + 2, first, first + 2, first + 3])
    return pos, nor, uv, col, idx


def build():
    buf = glb.Buffer()
    meshes, nodes = [], []
    for name, lo, hi, material, bottom, top in PARTS:
        pos, nor, uv, col, idx = box(lo, hi, bottom, top)
        attributes = {"POSITION": buf.rows("3f", pos, 5126, "VEC3", min_max=True),
                      "NORMAL": buf.rows("3f", nor, 5126, "VEC3"),
                      "TEXCOORD_0": buf.rows("2f", uv, 5126, "VEC2")}
        if col:
            attributes["COLOR_0"] = buf.rows("4B", col, 5121, "VEC4", normalized=True)
        indices = buf.rows("H", [(i,) for i in idx], 5123, "SCALAR",
                           target=glb.ELEMENT_ARRAY_BUFFER)
        meshes.append({"name": name, "primitives": [
            {"attributes": attributes, "indices": indices, "material": material}]})
        nodes.append({"name": name, "mesh": len(meshes) - 1})
    picture = buf.view(png(SIGN))

    doc = {
        "asset": {"version": "2.0", "generator": "tools/gltf/make_sample_addon.py"},
        "extensionsUsed": ["KHR_materials_unlit"],
        "scene": 0,
        "scenes": [{"nodes": [len(nodes)]}],
        "nodes": nodes + [{"name": "SampleBus", "children": list(range(len(nodes)))}],
        "meshes": meshes,
        "materials": [
            {"name": "Paint", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                       "metallicFactor": 0.0}},
            {"name": "Glass", "pbrMetallicRoughness": {
                "baseColorFactor": [0.02, 0.04, 0.08, 1.0], "metallicFactor": 0.0}},
            {"name": "Sign", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0},
                                                      "metallicFactor": 0.0},
             "extensions": {"KHR_materials_unlit": {}}},
        ],
        "textures": [{"source": 0, "sampler": 0}],
        "samplers": [{"magFilter": 9728, "minFilter": 9728}],
        "images": [{"bufferView": picture, "mimeType": "image/png", "name": "sign"}],
    }
    return glb.container(doc, buf)


def write(out):
    folder = os.path.join(out, FOLDER)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "body.glb"), "wb") as f:
        f.write(build())
    with open(os.path.join(folder, "bus.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(DATA, indent=2, ensure_ascii=False) + "\n")
    bad = os.path.join(out, BAD_FOLDER)
    os.makedirs(bad, exist_ok=True)
    with open(os.path.join(bad, "bus.json"), "w", encoding="utf-8") as f:
        doc = dict(DATA, name={"en": "Rocket", "zh": "火箭"}, topSpeed=5000)
        f.write(json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="the repository's top folder (default: this one)")
    write(ap.parse_args().out)


if __name__ == "__main__":
    main()
