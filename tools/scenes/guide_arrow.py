"""The guidance arrow's model, assets/models/guide_arrow.json: a thick arrow lying flat and
pointing along +Z, its top face ringed by a bevel. Submesh 0 is the face on top and below, drawn
bright; submesh 1 is the bevel and the sides, drawn darker, so the arrow keeps a rim and a depth
against sky and road alike."""
import json
import os

MODEL = os.path.join("assets", "models", "guide_arrow.json")

# The outline on the ground plane (x, z), in metres, counter-clockwise seen from above: the head
# with swept-back barbs, then the shaft.
OUTLINE = [(0.0, 1.6), (-1.4, 0.1), (-0.55, 0.3), (-0.55, -1.5), (0.55, -1.5), (0.55, 0.3),
           (1.4, 0.1)]
# Triangles of the outline as index triples: the head fanned from the tip, then the shaft.
FILL = [(0, 1, 2), (0, 2, 5), (0, 5, 6), (2, 3, 4), (2, 4, 5)]
THICKNESS = 0.36
BEVEL = 0.1   # how far the top face stands in from the sides, and how far the bevel drops


def _sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def _dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def _inset(points, d):
    """The outline moved `d` inward along every edge, corners mitred."""
    n = len(points)
    out = []
    for i in range(n):
        p, c, q = points[i - 1], points[i], points[(i + 1) % n]

        def inward(a, b):
            ex, ez = b[0] - a[0], b[1] - a[1]
            length = (ex * ex + ez * ez) ** 0.5
            # Left of the edge is inside for a counter-clockwise outline.
            return (-ez / length, ex / length)
        n1, n2 = inward(p, c), inward(c, q)
        bx, bz = n1[0] + n2[0], n1[1] + n2[1]
        scale = d / (bx * n1[0] + bz * n1[1])
        out.append((c[0] + bx * scale, c[1] + bz * scale))
    return out


def model():
    positions, faces, rims = [], [], []

    def tri(into, a, b, c, outward):
        """One triangle, wound so that its front faces `outward`."""
        if _dot(_cross(_sub(b, a), _sub(c, a)), outward) < 0:
            b, c = c, b
        base = len(positions)
        positions.extend([a, b, c])
        into.extend([base, base + 1, base + 2])

    def quad(into, a, b, c, d, outward):
        tri(into, a, b, c, outward)
        tri(into, a, c, d, outward)

    top, edge, bottom = THICKNESS / 2, THICKNESS / 2 - BEVEL, -THICKNESS / 2
    inner = _inset(OUTLINE, BEVEL)

    def at(p, y):
        return [round(p[0], 4), round(y, 4), round(p[1], 4)]

    for i, j, k in FILL:
        tri(faces, at(inner[i], top), at(inner[j], top), at(inner[k], top), [0, 1, 0])
        tri(faces, at(OUTLINE[i], bottom), at(OUTLINE[j], bottom), at(OUTLINE[k], bottom), [0, -1, 0])
    n = len(OUTLINE)
    for i in range(n):
        a, b = OUTLINE[i], OUTLINE[(i + 1) % n]
        length = ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
        # Right of a counter-clockwise edge is outside.
        out = [(b[1] - a[1]) / length, 0, -(b[0] - a[0]) / length]
        quad(rims, at(a, bottom), at(b, bottom), at(b, edge), at(a, edge), out)
        quad(rims, at(a, edge), at(b, edge), at(inner[(i + 1) % n], top), at(inner[i], top),
             [out[0], 1, out[2]])
    return {"positions": positions, "submeshes": [faces, rims]}


def write(out):
    path = os.path.join(out, MODEL)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    doc = model()
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"positions": [\n')
        f.write(",\n".join(json.dumps(p) for p in doc["positions"]))
        f.write('\n], "submeshes": [\n')
        f.write(",\n".join(json.dumps(s) for s in doc["submeshes"]))
        f.write("\n]}\n")
