"""Binary glTF (.glb) for the generators' large meshes, which the game loads far faster than the
same numbers written out as JSON text.

A mesh is given in the game's own frame and winding (left-handed, +X east, triangles clockwise
seen from the front, V counting from the picture's top), as the JSON models hold it; glTF is
right-handed, so X is mirrored, every triangle's order turned round and V flipped on the way out.
The engine's loader undoes exactly that on the way in (X mirrored back, (a, b, c) read as
(a, c, b), V = 1 - v), so the loaded mesh is the one the generator built, vertex for vertex:
mirroring is exact, and the values here are 0 and 1 or numbers that float32 holds as written.

Each mesh becomes one glTF mesh with one primitive per submesh; the primitives share the mesh's
vertices (one POSITION/NORMAL/TEXCOORD_0 set) and carry no material: the scene's renderer names
the game's materials, submesh by submesh, as it does for a JSON model. Every mesh also gets a node
of the default scene, so a glTF tool opening the file shows all of it.

The output depends on nothing but the input: the same meshes always give the same bytes.
"""
import json
import struct

FLOAT, UINT16, UINT32 = 5126, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


def _f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Buffer:
    """The binary chunk of a .glb being written, with its buffer views and accessors."""

    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def view(self, data, target=None):
        self.data.extend(b"\0" * (-len(self.data) % 4))
        v = {"buffer": 0, "byteOffset": len(self.data), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.data.extend(data)
        self.views.append(v)
        return len(self.views) - 1

    def accessor(self, data, component, count, kind, target=ARRAY_BUFFER, extra=None):
        a = {"bufferView": self.view(data, target), "componentType": component, "count": count,
             "type": kind}
        a.update(extra or {})
        self.accessors.append(a)
        return len(self.accessors) - 1

    def rows(self, fmt, rows, component, kind, target=ARRAY_BUFFER, normalized=False,
             min_max=False):
        """An accessor of `rows` (tuples packed with the struct format `fmt`)."""
        extra = {}
        if normalized:
            extra["normalized"] = True
        if min_max:
            extra["min"] = [min(r[i] for r in rows) for i in range(len(rows[0]))]
            extra["max"] = [max(r[i] for r in rows) for i in range(len(rows[0]))]
        data = b"".join(struct.pack("<" + fmt, *r) for r in rows)
        return self.accessor(data, component, len(rows), kind, target, extra)


def container(doc, buffer):
    """The .glb file of `doc` (everything but its accessors, views and buffer, which `buffer`
    gives): the JSON chunk and the binary one, each padded to four bytes."""
    buffer.data.extend(b"\0" * (-len(buffer.data) % 4))
    doc = dict(doc, accessors=buffer.accessors, bufferViews=buffer.views,
               buffers=[{"byteLength": len(buffer.data)}])
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    bin_ = bytes(buffer.data)
    total = 12 + 8 + len(text) + 8 + len(bin_)
    return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<II", len(text), 0x4E4F534A)
            + text + struct.pack("<II", len(bin_), 0x004E4942) + bin_)


def glb(meshes, generator="busline tools"):
    """`meshes`: a list of dicts with "name", "positions", "normals", "uvs" and "submeshes" (lists
    of vertex indices, three a triangle), in the game's frame. Returns the file's bytes."""
    buf = Buffer()
    out_meshes, nodes = [], []
    for m in meshes:
        pos = [(-p[0], p[1], p[2]) for p in m["positions"]]
        nor = [(-n[0] + 0.0, n[1], n[2]) for n in m["normals"]]
        uv = [(t[0], 1.0 - t[1]) for t in m["uvs"]]
        count = len(pos)
        flat = [_f32(c) for p in pos for c in p]
        lo = [min(flat[k::3]) for k in range(3)]
        hi = [max(flat[k::3]) for k in range(3)]
        attributes = {
            "POSITION": buf.accessor(struct.pack("<%df" % len(flat), *flat), FLOAT, count, "VEC3",
                                     extra={"min": lo, "max": hi}),
            "NORMAL": buf.accessor(struct.pack("<%df" % (3 * count), *(c for n in nor for c in n)),
                                   FLOAT, count, "VEC3"),
            "TEXCOORD_0": buf.accessor(
                struct.pack("<%df" % (2 * count), *(c for t in uv for c in t)), FLOAT, count,
                "VEC2"),
        }
        wide = count > 65535
        primitives = []
        for tris in m["submeshes"]:
            turned = []
            for i in range(0, len(tris) - 2, 3):
                turned += [tris[i], tris[i + 2], tris[i + 1]]
            data = struct.pack("<%d%s" % (len(turned), "I" if wide else "H"), *turned)
            primitives.append({"attributes": attributes,
                               "indices": buf.accessor(data, UINT32 if wide else UINT16,
                                                       len(turned), "SCALAR",
                                                       ELEMENT_ARRAY_BUFFER)})
        out_meshes.append({"name": m["name"], "primitives": primitives})
        nodes.append({"name": m["name"], "mesh": len(out_meshes) - 1})

    doc = {
        "asset": {"version": "2.0", "generator": generator},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": out_meshes,
    }
    return container(doc, buf)


def read(data):
    """The meshes of a .glb this module wrote, back in the game's frame and winding, as the
    engine's loader reads them: a list of dicts like glb()'s input."""
    magic, version, total = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2 or total != len(data):
        raise ValueError("not a binary glTF 2.0 file")
    jlen, _ = struct.unpack_from("<II", data, 12)
    doc = json.loads(data[20:20 + jlen])
    blen, _ = struct.unpack_from("<II", data, 20 + jlen)
    bin_ = data[28 + jlen:28 + jlen + blen]

    def values(index):
        a = doc["accessors"][index]
        v = doc["bufferViews"][a["bufferView"]]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3}[a["type"]]
        code = {FLOAT: "f", UINT16: "H", UINT32: "I"}[a["componentType"]]
        flat = struct.unpack_from("<%d%s" % (a["count"] * width, code), bin_, v["byteOffset"])
        return [flat[i:i + width] for i in range(0, len(flat), width)] if width > 1 else list(flat)

    out = []
    for m in doc["meshes"]:
        at = m["primitives"][0]["attributes"]
        subs = []
        for p in m["primitives"]:
            t = values(p["indices"])
            subs.append([t[i + k] for i in range(0, len(t) - 2, 3) for k in (0, 2, 1)])
        out.append({"name": m["name"],
                    "positions": [[-p[0] + 0.0, p[1], p[2]] for p in values(at["POSITION"])],
                    "normals": [[-n[0] + 0.0, n[1], n[2]] for n in values(at["NORMAL"])],
                    "uvs": [[t[0], 1.0 - t[1]] for t in values(at["TEXCOORD_0"])],
                    "submeshes": subs})
    return out
