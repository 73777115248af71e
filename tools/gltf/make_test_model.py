"""A small binary glTF written without the game, for the loader's tests: tests/data/gltf/marker.glb.

It is built here with nothing but struct, zlib and json, the way another tool would write one, so
the engine's loader is checked against a file it did not write itself. A square pyramid ("Marker")
with a child "Cap" (moved, turned and scaled) under it:

- mesh 0, the pyramid: NORMAL, TEXCOORD_0, COLOR_0 as normalised bytes, 16-bit indices, drawn with
  material "Painted" (a base colour and an embedded 4 x 2 PNG);
- mesh 1, the cap: a single triangle without normals or indices, with material "Glow" (emissive).

    python3 -m tools gltf_fixture [--out DIR]
"""
import argparse
import math
import os
import struct
import zlib

from tools.gltf import glb

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODEL = os.path.join("tests", "data", "gltf", "marker.glb")

# The picture: 4 x 2 pixels, top row red to yellow, bottom row blue to white.
PICTURE = [[(255, 0, 0, 255), (255, 85, 0, 255), (255, 170, 0, 255), (255, 255, 0, 255)],
           [(0, 0, 255, 255), (85, 85, 255, 255), (170, 170, 255, 255), (255, 255, 255, 255)]]


def png(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    ihdr = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def pyramid():
    """Four sides and a base, each face with its own corners (flat normals), counter-clockwise
    seen from outside as glTF wants. Base 2 x 2 at y = 0, apex at y = 1.5."""
    apex = (0.0, 1.5, 0.0)
    base = [(-1.0, 0.0, 1.0), (1.0, 0.0, 1.0), (1.0, 0.0, -1.0), (-1.0, 0.0, -1.0)]
    colours = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)]
    pos, nor, uv, col, idx = [], [], [], [], []

    def face(corners, colour):
        a, b, c = corners[0], corners[1], corners[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n))
        first = len(pos)
        for k, p in enumerate(corners):
            pos.append(p)
            nor.append(tuple(x / length for x in n))
            uv.append(((k % 2) * 1.0, (k // 2) * 1.0))
            col.append(colour)
        for k in range(1, len(corners) - 1):
            idx.extend([first, first + k, first + k + 1])

    for s in range(4):
        face([base[s], base[(s + 1) % 4], apex], colours[s])
    face([base[0], base[3], base[2], base[1]], (128, 128, 128, 255))
    return pos, nor, uv, col, idx


def build():
    buf = glb.Buffer()

    pos, nor, uv, col, idx = pyramid()
    p = buf.rows("3f", pos, 5126, "VEC3", min_max=True)
    n = buf.rows("3f", nor, 5126, "VEC3")
    t = buf.rows("2f", uv, 5126, "VEC2")
    c = buf.rows("4B", col, 5121, "VEC4", normalized=True)
    i = buf.rows("H", [(k,) for k in idx], 5123, "SCALAR", target=glb.ELEMENT_ARRAY_BUFFER)
    cap = [(0.0, 0.0, 0.0), (0.5, 0.0, 0.0), (0.0, 0.5, 0.0)]
    cp = buf.rows("3f", cap, 5126, "VEC3", min_max=True)
    picture = buf.view(png(PICTURE))

    doc = {
        "asset": {"version": "2.0", "generator": "tools/gltf/make_test_model.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [
            {"name": "Marker", "mesh": 0, "children": [1], "translation": [1.0, 0.0, 2.0]},
            {"name": "Cap", "mesh": 1, "translation": [0.0, 1.5, 0.0],
             # a quarter turn about +Y (x, y, z, w)
             "rotation": [0.0, math.sqrt(0.5), 0.0, math.sqrt(0.5)], "scale": [2.0, 2.0, 2.0]},
        ],
        "meshes": [
            {"name": "Pyramid", "primitives": [{"attributes": {
                "POSITION": p, "NORMAL": n, "TEXCOORD_0": t, "COLOR_0": c},
                "indices": i, "material": 0}]},
            {"name": "CapTriangle", "primitives": [{"attributes": {"POSITION": cp},
                                                    "material": 1}]},
        ],
        "materials": [
            {"name": "Painted", "pbrMetallicRoughness": {
                "baseColorFactor": [0.5, 0.25, 1.0, 1.0], "baseColorTexture": {"index": 0},
                "metallicFactor": 0.0}},
            {"name": "Glow", "emissiveFactor": [1.0, 0.5, 0.0]},
        ],
        "textures": [{"source": 0, "sampler": 0}],
        "samplers": [{"magFilter": 9729, "minFilter": 9729}],
        "images": [{"bufferView": picture, "mimeType": "image/png", "name": "stripes"}],
    }
    return glb.container(doc, buf)


def write(out):
    path = os.path.join(out, MODEL)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(build())


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="the repository's top folder (default: this one)")
    write(ap.parse_args().out)


if __name__ == "__main__":
    main()
