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


def rigidbody(mass, kinematic=False):
    c = {"type": RIGIDBODY, MASS_FIELD: mass}
    if kinematic:
        c["isKinematic"] = True
    return c


def audio_source(clip, loop=False, on_wake=False):
    c = {"type": AUDIO_SOURCE, CLIP_FIELD: clip, PLAY_ON_AWAKE_FIELD: on_wake}
    if loop:
        c["loop"] = True
    return c


def burst(count, lifetime, speed, size, color, material=None, gravity=0.0, radius=0.5):
    """A one-off puff of particles flying out of a small sphere, played when its object wakes."""
    c = {"type": "ParticleSystem", "looping": False, "duration": lifetime, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": count}], "startLifetime": lifetime,
         "startSpeed": list(speed), "startSize": size, "startColor": list(color),
         "shape": "sphere", "shapeRadius": radius, "simulationSpace": "world",
         "maxParticles": count, "gravityModifier": gravity}
    if material:
        c["material"] = material
    return c


def ref(node_id, component=None):
    r = {"ref": node_id}
    if component:
        r["component"] = component
    return r


# Road furniture that moves: clips played by name, or a state machine.
def animation(clips, default=None, autoplay=True):
    c = {"type": "Animation", "clips": list(clips)}
    if default:
        c["clip"] = default
    if not autoplay:
        c["playAutomatically"] = False
    return c


def animator(controller, enabled=True):
    c = {"type": "Animator", "controller": controller}
    if not enabled:
        c["enabled"] = False
    return c


# The level objectives and hazards. References into the gameplay scene (its HUD, cameras, bus and
# level controller) are that scene's overrides; these name only what the level group holds.
def gas_filling(camera_id):
    return {"type": "GasFillingHandler", "animCamera": ref(camera_id)}


def checkpost_trigger(barrier_id):
    return {"type": "CheckpostTrigger", "CheckpostTriger": ref(barrier_id),
            "Anim": ref(barrier_id, "Animation")}


def army_gate(guard_id, barrier_id, door_a_id, door_b_id, voice_ids):
    return {"type": "CheckPointAtEntrance", "ArmyPerson": ref(guard_id), "gate": ref(barrier_id),
            "DoorA": ref(door_a_id), "DoorB": ref(door_b_id),
            "GateOpeneingVoiceOver": [ref(v, AUDIO_SOURCE) for v in voice_ids]}


def check_point(start_id, end_id, final_id):
    return {"type": "CheckPointScript", "StartTruck": ref(start_id), "EndTruck": ref(end_id),
            "FinalPostion": ref(final_id)}


def remove_warning(sign_id):
    return {"type": "RemoveWarning", "warning": ref(sign_id)}


def snow_zone(is_snow):
    return {"type": "snowhandler", "isSnow": bool(is_snow)}


def waterfall_splash(sound_id):
    return {"type": "waterFallSplash", "Waterfallsound": ref(sound_id, AUDIO_SOURCE)}


def object_drop(sound_id):
    return {"type": OBJECT_DROP, OBJECT_DROP_SOUND_FIELD: {"ref": sound_id}}


def passenger_picking(camera_id, passenger_id, destination_id):
    return {"type": "PassengerPicking", "PassengerPickingCamera": ref(camera_id),
            "Passenger": ref(passenger_id), "DropPosition": ref(destination_id)}


def drop_passenger(camera_id, police_camera_id, passenger_id, police_id):
    return {"type": "DropPassenger", "PassengerPickingCamera": ref(camera_id),
            "PoliceCamera": ref(police_camera_id), "Passenger": ref(passenger_id),
            "PoliceCar": ref(police_id)}


def police_chase(light_a_id, light_b_id, siren_id):
    return {"type": "PoliceChase", "lightA": ref(light_a_id), "lightB": ref(light_b_id),
            "siren": ref(siren_id)}


def path_follower(path_id, speed, moving=False, loop=None):
    c = {"type": "PathFollower", "path": ref(path_id), "speed": speed, "orientToPath": True}
    if moving:
        c["moveOnStart"] = True
    if loop:
        c["loopType"] = loop
    return c


def waypoint_path(points=()):
    c = {"type": "WaypointPath"}
    if points:
        c["points"] = [list(p) for p in points]
    return c


def army_boarding(camera_id, soldier_ids, voice_ids):
    """The boarding controller; the driving camera and the bus it holds are the scene's own."""
    return {"type": "ArmySettingInTruck", "mainCamera": {"path": "Main Camera"},
            "OtherCamera": ref(camera_id), "truck": {"path": "Bus"},
            "armyPerson": [ref(s) for s in soldier_ids],
            "VoiceOversDepartureArrival": [ref(v, AUDIO_SOURCE) for v in voice_ids]}


def water(splash_id):
    return {"type": "CollisiionDetection", "WaterSplash": ref(splash_id)}


def stone_hit(explosion_id):
    return {"type": "StoneHit", "explosion": ref(explosion_id)}


def land_sliding(rocks_id, warning_id, sound_id=None, delay=0.0):
    c = {"type": "LandSliding", "RockParnet": ref(rocks_id), "Warning": ref(warning_id)}
    if sound_id:
        c["WarningSound"] = ref(sound_id)
    if delay:
        c["fallDelay"] = delay
    return c


def camera(fov, far, depth=None):
    c = {"type": CAMERA, CAMERA_FOV_FIELD: fov, CAMERA_FAR_FIELD: far}
    if depth is not None:
        c["depth"] = depth
    return c


def sun(color, intensity):
    return {"type": LIGHT, LIGHT_TYPE_FIELD: DIRECTIONAL, LIGHT_COLOR_FIELD: list(color),
            LIGHT_INTENSITY_FIELD: intensity, LIGHT_SHADOWS_FIELD: "soft"}


def material_file(color, kind="lit"):
    """The contents of one material file: a colour, lit, drawn instanced where it can be."""
    doc = {"kind": kind, "color": color}
    if kind == "lit":
        doc["enableInstancing"] = True
    return doc
