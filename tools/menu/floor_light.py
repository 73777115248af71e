"""The showroom's lamps baked into its floor: a light map of what the eight ceiling lamps shed on
the floor's top face, so the renderer shades the floor with one texture read per pixel instead of
looking up and summing the lamps for every pixel of it (they were over a third of the menu's
frame on a software renderer). The lamps stay real lights for everything else on the stage (the
buses, the turntables); the floor's material names the map and so takes none of them.

The map follows the renderer's own sum (engine/gl/scene_renderer.cpp, localLight): per lamp,
colour x intensity x (1 - d^2 / range^2)^2 x the cosine to the floor's normal, stored at half
strength (the renderer doubles it) so the brightest spot under a lamp does not clip.
"""
import struct
import zlib

# The floor: a unit box scaled to this size, centred here (its top face at y = 0).
FLOOR_CENTRE = (65, -0.05, 10)
FLOOR_SIZE = (260, 0.1, 80)
# The lamps: under the ceiling, one every 25 m along the stage.
LAMP_XS = list(range(-30, 161, 25))
LAMP_HEIGHT = 9.0
LAMP_Z = -6.0
LAMP_COLOR = "#ffe6c0"
LAMP_INTENSITY = 1.6
LAMP_RANGE = 22.0
# Texels per metre of the floor.
DENSITY = 2
PATH = "assets/textures/menu_floor_light.png"


def lamps():
    return [{"name": f"Lamp{i}", "position": [x, int(LAMP_HEIGHT), int(LAMP_Z)],
             "components": [{"type": "Light", "lightType": "point", "color": LAMP_COLOR,
                             "intensity": LAMP_INTENSITY, "range": int(LAMP_RANGE)}]}
            for i, x in enumerate(LAMP_XS)]


def _rgb(hex_colour):
    return [int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]


def light_at(x, z):
    """The lamps' light on the floor's top at (x, z), as the renderer sums it."""
    top = FLOOR_CENTRE[1] + FLOOR_SIZE[1] / 2
    colour = [c * LAMP_INTENSITY for c in _rgb(LAMP_COLOR)]
    total = [0.0, 0.0, 0.0]
    for lx in LAMP_XS:
        d = (lx - x, LAMP_HEIGHT - top, LAMP_Z - z)
        dist2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2]
        att = min(max(1.0 - dist2 / (LAMP_RANGE * LAMP_RANGE), 0.0), 1.0) ** 2
        if att <= 0:
            continue
        cosine = max(d[1] / max(dist2 ** 0.5, 1e-4), 0.0)
        for i in range(3):
            total[i] += colour[i] * att * cosine
    return total


def png(width, height, rows):
    """An 8-bit RGB PNG of `rows` (top row first, each a bytes object of width x 3)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def light_map():
    """The map's PNG. Texture u runs along +x over the top face, v from its back edge (+z, v = 0)
    to its front; the picture's top row is v = 1."""
    width, height = int(FLOOR_SIZE[0] * DENSITY), int(FLOOR_SIZE[2] * DENSITY)
    rows = []
    for r in range(height):
        v = 1.0 - (r + 0.5) / height
        z = FLOOR_CENTRE[2] + FLOOR_SIZE[2] * (0.5 - v)
        row = bytearray()
        for c in range(width):
            x = FLOOR_CENTRE[0] + FLOOR_SIZE[0] * ((c + 0.5) / width - 0.5)
            row += bytes(min(255, round(value * 0.5 * 255)) for value in light_at(x, z))
        rows.append(bytes(row))
    return png(width, height, rows)
