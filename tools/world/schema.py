"""The engine's component and field names that the generated scene data uses.

Everything the generator writes into a "components" list goes through the functions here, so a
renamed engine field is a one-line change in this file.
"""

# Drawing: a primitive mesh with one material.
MESH_RENDERER = "MeshRenderer"
MESH_FIELD = "mesh"
MATERIALS_FIELD = "materials"
CAST_SHADOWS_FIELD = "castShadows"
CUBE = "box"
CONE = "cone"  # one unit across the base and one tall, centred

# Physics: static boxes are colliders on objects without a rigid body.
BOX_COLLIDER = "BoxCollider"
CENTER_FIELD = "center"
SIZE_FIELD = "size"
TRIGGER_FIELD = "isTrigger"

# Loose things the bus can push.
RIGIDBODY = "Rigidbody"
MASS_FIELD = "mass"

# Sounds, and the drop zone that plays one.
AUDIO_SOURCE = "AudioSource"
CLIP_FIELD = "clip"
PLAY_ON_AWAKE_FIELD = "playOnAwake"
OBJECT_DROP = "ObjectDropScript"
OBJECT_DROP_SOUND_FIELD = "objectDrop"

# The preview scene's camera and sun.
CAMERA = "Camera"
CAMERA_FOV_FIELD = "fieldOfView"
CAMERA_FAR_FIELD = "farClipPlane"
LIGHT = "Light"
LIGHT_TYPE_FIELD = "lightType"
LIGHT_COLOR_FIELD = "color"
LIGHT_INTENSITY_FIELD = "intensity"
LIGHT_SHADOWS_FIELD = "shadows"
DIRECTIONAL = "directional"

# A cube mesh is one unit on a side; boxes get their size from the object's scale, and the
# collider of a scaled object is one unit too, so drawing and physics always agree.
SIZE_FROM_SCALE = True


def material_name(key):
    """The resource name of a world material (assets/materials/world_<key>.json)."""
    return f"world_{key}"


def mesh_renderer(material, shadows=True, mesh=CUBE):
    c = {"type": MESH_RENDERER, MESH_FIELD: mesh, MATERIALS_FIELD: [material_name(material)]}
    if not shadows:
        c[CAST_SHADOWS_FIELD] = False
    return c


def box_collider(size=(1, 1, 1), center=(0, 0, 0), trigger=False):
    c = {"type": BOX_COLLIDER, SIZE_FIELD: list(size)}
    if any(center):
        c[CENTER_FIELD] = list(center)
    if trigger:
        c[TRIGGER_FIELD] = True
    return c


def rigidbody(mass):
    return {"type": RIGIDBODY, MASS_FIELD: mass}


def audio_source(clip):
    return {"type": AUDIO_SOURCE, CLIP_FIELD: clip, PLAY_ON_AWAKE_FIELD: False}


def object_drop(sound_id):
    return {"type": OBJECT_DROP, OBJECT_DROP_SOUND_FIELD: {"ref": sound_id}}


def camera(fov, far):
    return {"type": CAMERA, CAMERA_FOV_FIELD: fov, CAMERA_FAR_FIELD: far}


def sun(color, intensity):
    return {"type": LIGHT, LIGHT_TYPE_FIELD: DIRECTIONAL, LIGHT_COLOR_FIELD: list(color),
            LIGHT_INTENSITY_FIELD: intensity, LIGHT_SHADOWS_FIELD: "soft"}


def material_file(color, kind="lit"):
    """The contents of one material file: a colour, lit, drawn instanced where it can be."""
    doc = {"kind": kind, "color": color}
    if kind == "lit":
        doc["enableInstancing"] = True
    return doc
