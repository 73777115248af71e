#!/usr/bin/env python3
"""Writes the army vehicles of the military levels:

    assets/templates/army_truck.json    the six-wheeled army lorry, a driven vehicle like the bus
    assets/templates/army_trailer.json  the flatbed trailer with its crates, standing alone
    assets/templates/army_rig.json      the lorry with the trailer on its tow pin: two bodies held
                                        together by a Joint, the lorry driven, the trailer rolling
                                        on its own two axles
    assets/templates/army_truck_parked.json
                                        the same lorry standing parked: its model and one solid
                                        box, nothing driven
    assets/templates/truck_switch_double.json, assets/animations/truck_switch*.json
                                        the cut-scene of a switch bay: the bus backs out, the
                                        lorry rolls in; its state machine ends in "End"

All face +Z with their origin at road level. The lorry is heavier and slower than the bus: 7.5 t,
about 65 km/h flat out, a wider turning circle. The output is committed; run this again after
changing it:

    python3 -m tools army_truck            # under the repository
    python3 -m tools army_truck --out DIR  # write there
"""
import argparse
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

OLIVE = "world_army_green"
CANVAS = "world_army_canvas"
STEEL = "world_steel"
WOOD = "world_wood"
MASS = 7500
TRAILER_MASS = 2500
WHEEL_R = 0.55
# The tow pin behind the lorry's rear bumper and the trailer's drawbar eye on it.
PIN_Z = -4.35
DRAWBAR = 1.6  # from the trailer's front to the eye
TRAILER_LEN = 7.0


def part(name, pos, scale, material, mesh="box", rot=(0, 0, 0), shadows=True):
    mr = {"type": "MeshRenderer", "mesh": mesh, "materials": [material]}
    if not shadows:
        mr["castShadows"] = False
    n = {"name": name, "position": list(pos), "scale": list(scale), "components": [mr]}
    if any(rot):
        n["rotation"] = list(rot)
    return n


def wheel_collider(i, name, pos, mass=110):
    return {"id": f"{i}wheel{name}", "name": f"Wheel{name}", "position": list(pos), "components": [
        {"type": "WheelCollider", "radius": WHEEL_R, "suspensionDistance": 0.3,
         "suspensionSpring": {"spring": 260000, "damper": 26000, "targetPosition": 0.3},
         "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8,
                             "asymptoteValue": 0.5, "stiffness": 1.0},
         "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1.0, "asymptoteSlip": 0.5,
                              "asymptoteValue": 0.75, "stiffness": 1.0},
         "mass": mass, "forceAppPointDistance": 0.5}]}


def wheel_visual(i, name, pos, side):
    """A round tyre with its rim and hub cap, the face turned outwards."""
    x = side * 0.12
    return {"id": f"{i}visual{name}", "name": f"Wheel{name}", "position": list(pos), "children": [
        part("Tyre", (x, 0, 0), (WHEEL_R * 2, 0.2, WHEEL_R * 2), "Rubber", "cylinder", (0, 0, 90)),
        part("Rim", (x + side * 0.2, 0, 0), (0.7, 0.02, 0.7), OLIVE, "cylinder", (0, 0, 90)),
        part("Hub", (x + side * 0.23, 0, 0), (0.28, 0.03, 0.28), "bus_silver", "cylinder",
             (0, 0, 90))]}


def truck_body():
    """Cab, bonnet, cargo bed under its canvas tilt, lamps, mirrors, bumpers and wheel arches."""
    c = [
        part("Chassis", (0, 0.95, -0.6), (1.9, 0.35, 7.6), "bus_black"),
        part("Cab", (0, 2.05, 2.55), (2.45, 1.75, 1.9), OLIVE),
        part("CabRoof", (0, 2.97, 2.5), (2.35, 0.1, 1.8), OLIVE),
        part("Bonnet", (0, 1.6, 3.95), (2.2, 0.9, 1.0), OLIVE),
        part("Grille", (0, 1.5, 4.46), (1.5, 0.7, 0.04), "bus_black"),
        part("Windscreen", (0, 2.45, 3.51), (2.15, 0.8, 0.04), "bus_glass", shadows=False),
        part("SideWindowL", (-1.23, 2.45, 2.4), (0.04, 0.7, 1.1), "bus_glass", shadows=False),
        part("SideWindowR", (1.23, 2.45, 2.4), (0.04, 0.7, 1.1), "bus_glass", shadows=False),
        part("Bumper", (0, 0.85, 4.55), (2.5, 0.3, 0.2), "bus_black"),
        part("RearBumper", (0, 0.8, -4.3), (2.4, 0.2, 0.15), "bus_black"),
        part("TowPin", (0, 0.95, PIN_Z), (0.25, 0.25, 0.3), STEEL),
        part("Step", (0, 0.75, 2.5), (2.6, 0.08, 0.6), STEEL),
        part("FuelTank", (-1.05, 1.05, 1.2), (0.5, 0.5, 1.0), STEEL, "cylinder", (90, 0, 0)),
        part("Exhaust", (1.1, 2.6, 1.55), (0.12, 1.6, 0.12), "bus_black", "cylinder"),
        # The bed: floor, drop sides and tailboard, the tilt over hoops.
        part("BedFloor", (0, 1.35, -1.4), (2.5, 0.15, 5.6), OLIVE),
        part("BedSideL", (-1.22, 1.7, -1.4), (0.06, 0.6, 5.6), OLIVE),
        part("BedSideR", (1.22, 1.7, -1.4), (0.06, 0.6, 5.6), OLIVE),
        part("Tailboard", (0, 1.7, -4.17), (2.5, 0.6, 0.06), OLIVE),
        part("Tilt", (0, 2.75, -1.4), (2.5, 1.5, 5.6), CANVAS),
        part("TiltRoof", (0, 3.55, -1.4), (2.2, 0.2, 5.5), CANVAS),
        part("TiltFlap", (0, 2.75, -4.21), (2.3, 1.3, 0.02), "bus_black"),
        part("HeadLampL", (-0.85, 1.55, 4.47), (0.35, 0.3, 0.04), "bus_head_lamp", shadows=False),
        part("HeadLampR", (0.85, 1.55, 4.47), (0.35, 0.3, 0.04), "bus_head_lamp", shadows=False),
        part("TailLampL", (-1.05, 1.0, -4.39), (0.3, 0.2, 0.04), "bus_tail_lamp", shadows=False),
        part("TailLampR", (1.05, 1.0, -4.39), (0.3, 0.2, 0.04), "bus_tail_lamp", shadows=False),
        part("MirrorArmL", (-1.45, 2.4, 3.3), (0.5, 0.05, 0.05), "bus_black"),
        part("MirrorL", (-1.7, 2.4, 3.3), (0.06, 0.45, 0.25), "bus_black"),
        part("MirrorArmR", (1.45, 2.4, 3.3), (0.5, 0.05, 0.05), "bus_black"),
        part("MirrorR", (1.7, 2.4, 3.3), (0.06, 0.45, 0.25), "bus_black"),
        part("StarDoorL", (-1.235, 1.9, 2.5), (0.02, 0.35, 0.35), "bus_white", "cylinder",
             (0, 0, 90), shadows=False),
        part("StarDoorR", (1.235, 1.9, 2.5), (0.02, 0.35, 0.35), "bus_white", "cylinder",
             (0, 0, 90), shadows=False),
    ]
    for name, z in (("Front", 3.0), ("Rear", -1.9)):
        w = 2.2 if name == "Front" else 2.4
        c.append(part(f"Arch{name}L", (-1.2, 1.25, z), (0.2, 0.12, w), OLIVE))
        c.append(part(f"Arch{name}R", (1.2, 1.25, z), (0.2, 0.12, w), OLIVE))
    return {"name": "Body", "children": c}


# The driver's eye in the cab, on the left (the camera mounts sit here).
CAB_EYE = (-0.55, 2.55, 2.3)


def cab_interior(i=""):
    """What the driver sees of the cab from the seat: a steel dash under the windscreen, its top
    the lower third of the mounted view, the instrument cluster standing on it (three dials,
    speed, revs and fuel, under a thin visor; DashNeedles turns their needles), the steering wheel
    low on its column with its rim under the dials, the pillars and the roof's header round the
    windscreen, the door panels under the side windows, the gear lever and the seat. The shell's
    faces look outward, so from inside only these are seen."""
    ex, ey, ez = CAB_EYE
    dark, trim = "fleet_dash", "fleet_trim"
    # the cluster 0.62 m ahead of the eye and 20.5 degrees under its line, its face square to it
    cluster_at = [ex, round(ey - 0.62 * math.tan(math.radians(20.5)), 4), ez + 0.62]
    # the bus's wheel (fleet_steering_a) leaning back 30 degrees, its face up to the driver, the
    # outer edge of its rim 28 degrees under the eye line (under the dials, along the foot of the
    # view)
    rad, tilt = 0.24 + 0.0175, 30
    ahead = 0.45
    drop = (ahead + rad * math.sin(math.radians(tilt))) * math.tan(math.radians(28)) \
        + rad * math.cos(math.radians(tilt)) + 0.0175
    hub = [ex, round(ey - drop, 4), ez + ahead]
    col = 0.3
    c = [
        part("Floor", (0, 1.22, 2.55), (2.3, 0.04, 1.8), "bus_black", shadows=False),
        part("Dash", (0, 1.785, 3.3), (2.3, 0.77, 0.4), OLIVE, shadows=False),
        part("DashTop", (0, 2.195, 3.22), (2.3, 0.05, 0.56), dark, shadows=False),
        part("DashLip", (0, 2.2, 2.95), (2.3, 0.07, 0.05), trim, shadows=False),
        part("PillarL", (-1.14, 2.45, 3.46), (0.08, 0.85, 0.08), OLIVE, shadows=False),
        part("PillarR", (1.14, 2.45, 3.46), (0.08, 0.85, 0.08), OLIVE, shadows=False),
        part("PillarM", (0, 2.45, 3.49), (0.05, 0.8, 0.04), OLIVE, shadows=False),
        part("Header", (0, 2.88, 3.44), (2.3, 0.1, 0.12), OLIVE, shadows=False),
        part("Headlining", (0, 2.9, 2.5), (2.3, 0.02, 1.8), "bus_cream", shadows=False),
        part("DoorL", (-1.19, 1.7, 2.5), (0.04, 0.85, 1.7), OLIVE, shadows=False),
        part("DoorR", (1.19, 1.7, 2.5), (0.04, 0.85, 1.7), OLIVE, shadows=False),
        part("Column", (ex, hub[1] - col * math.sin(math.radians(tilt)), hub[2] + col * math.cos(math.radians(tilt))),
             (0.08, 0.08, 0.5), trim, rot=(tilt, 0, 0), shadows=False),
        part("Lever", (0, 1.55, 2.6), (0.04, 0.55, 0.04), trim, rot=(-15, 0, 0), shadows=False),
        part("Knob", (0, 1.82, 2.53), (0.09, 0.09, 0.09), "bus_black", shadows=False),
        part("Seat", (ex, 1.7, 2.05), (0.6, 0.14, 0.55), "fleet_seat", shadows=False),
        part("SeatBack", (ex, 2.15, 1.78), (0.6, 0.8, 0.12), "fleet_seat", shadows=False),
        {"name": "SteeringWheel", "position": hub, "rotation": [tilt, 0, 0],
         "components": [{"type": "MeshRenderer", "mesh": "fleet_steering_a",
                         "materials": ["fleet_tyre", "fleet_metal"], "castShadows": False},
                        # turned with the lorry's steering, as the buses' wheels are
                        {"type": "CabSteeringWheel",
                         "vehicle": {"ref": f"{i}lorry", "component": "VehicleController"}}]},
    ]
    # the cluster's parts in its own frame, leaning back 20 degrees: the housing, the visor over
    # it, a rim, a face and a needle for each dial
    dials = [
        part("Binnacle", (0, -0.005, 0.055), (0.46, 0.17, 0.1), dark, shadows=False),
        part("Hood", (0, 0.088, 0.02), (0.5, 0.014, 0.17), trim, shadows=False),
    ]
    needles = {}
    for name, x, y, r in (("Speed", -0.13, 0.0, 0.065), ("Revs", 0.13, 0.0, 0.065), ("Fuel", 0, -0.025, 0.04)):
        dials.append(part(f"{name}Rim", (x, y, 0), (r * 2 + 0.025, 0.005, r * 2 + 0.025), trim,
                          "cylinder", (90, 0, 0), shadows=False))
        dials.append(part(f"{name}Dial", (x, y, -0.006), (r * 2, 0.003, r * 2), "fleet_dial",
                          "cylinder", (90, 0, 0), shadows=False))
        dials.append({"id": f"{i}{name}Needle", "name": f"{name}Needle", "position": [x, y, -0.014],
                      "children": [part("Hand", (0, r * 0.4, 0), (0.012, r * 0.8, 0.005),
                                        "fleet_switch_red", shadows=False)]})
        needles[{"Speed": "speedNeedle", "Revs": "revNeedle", "Fuel": "fuelNeedle"}[name]] = {"ref": f"{i}{name}Needle"}
    c.append({"name": "Cluster", "position": cluster_at, "rotation": [20, 0, 0], "children": dials})
    return {"name": "CabInterior", "components": [{"type": "DashNeedles", "fullScaleSpeed": 90, **needles}],
            "children": c}


AXLES = [("F", 3.0, True), ("M", -1.2, False), ("R", -2.6, False)]

# The cockpit's switches reach a driven vehicle's lamps by the bus's paths below "Lamps" (the
# hand-over pairs parts by path). The lorry has one lamp set, under the bus's first set's name;
# the second set's name is there, empty, so that whichever bus was chosen the lorry's own lamps
# answer. Positions in the lorry's frame.
LAMP_SET, OTHER_SET = "Set13", "Set2456"
HEAD_LAMP = (-0.85, 1.55, 4.49)
TAIL_LAMP = (-1.05, 1.0, -4.41)
INDICATORS = [("Front", (-1.12, 1.2, 4.49), (0.2, 0.16, 0.05)),
              ("Rear", (-1.05, 1.25, -4.41), (0.2, 0.16, 0.05)),
              ("Side", (-1.25, 1.25, 3.5), (0.05, 0.12, 0.26))]


def lamps():
    """The lorry's working lamps, laid out as the bus's: headlights with the beam as the set's
    first child, rear lights, blinking indicators over dim lenses; every lamp starts dark."""
    def glow(name, pos, size, material):
        return {"name": name, "position": list(pos), "scale": list(size), "components": [
            {"type": "MeshRenderer", "mesh": "box", "materials": [material], "castShadows": False}]}

    def mirrored(p):
        return (-p[0], p[1], p[2])

    def indicator_boxes(right, material, suffix=""):
        return [glow(n + suffix, mirrored(p) if right else p, size, material)
                for n, p, size in INDICATORS]

    def sets(children):
        return [{"name": LAMP_SET, "children": children}, {"name": OTHER_SET}]

    def indicator(name, right):
        return {"name": name, "active": False,
                "components": [{"type": "Animation", "clip": "indicator_blink"}],
                "children": [{"name": "Lamp", "children": sets(
                    indicator_boxes(right, "lamp_indicator_glow"))}]}

    head = sets([
        {"name": "Beam", "position": [0, 1.55, 4.7], "rotation": [2, 0, 0], "components": [
            {"type": "Light", "lightType": "spot", "color": "#fff1d8", "intensity": 10,
             "range": 50, "spotAngle": 60}]},
        glow("GlowL", HEAD_LAMP, (0.37, 0.32, 0.05), "lamp_head_glow"),
        glow("GlowR", mirrored(HEAD_LAMP), (0.37, 0.32, 0.05), "lamp_head_glow")])
    rear = sets([
        {"name": "Glow", "position": [0, TAIL_LAMP[1], TAIL_LAMP[2] - 0.4], "components": [
            {"type": "Light", "lightType": "point", "color": "#ff2a1a", "intensity": 1.6,
             "range": 7}]},
        glow("TailL", TAIL_LAMP, (0.32, 0.22, 0.05), "lamp_tail_glow"),
        glow("TailR", mirrored(TAIL_LAMP), (0.32, 0.22, 0.05), "lamp_tail_glow")])
    lenses = sets(indicator_boxes(False, "lamp_indicator_lens") +
                  indicator_boxes(True, "lamp_indicator_lens", "R"))
    return {"name": "Lamps", "children": [
        {"name": "Lenses", "children": lenses},
        {"name": "Indicators", "children": [indicator("Left", False), indicator("Right", True)]},
        {"name": "Headlights", "active": False, "children": head},
        {"name": "RearLights", "active": False, "children": rear}]}


def truck(i="", name="ArmyTruck"):
    """The driven lorry. `i` keeps the ids apart where two share a file."""
    colliders = {"name": "Colliders", "children": [
        {"name": "Body", "tag": "Car", "components": [
            {"type": "BoxCollider", "center": [0, 2.0, 0.1], "size": [2.5, 2.6, 8.9]}]},
        {"name": "Frame", "tag": "Bus", "components": [
            {"type": "BoxCollider", "center": [0, 1.3, 0.1], "size": [2.4, 1.2, 8.8]}]},
        {"name": "Sensor", "tag": "snow", "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 2.0, 0.1],
             "size": [2.6, 2.6, 9.1]}]}]}
    wheels, visuals, spec = [], [], []
    for axle, z, steer in AXLES:
        for side, x in (("L", -1.05), ("R", 1.05)):
            n = f"{axle}{side}"
            wheels.append(wheel_collider(i, n, (x, WHEEL_R + 0.15, z)))
            visuals.append(wheel_visual(i, n, (x, WHEEL_R, z), -1 if side == "L" else 1))
            w = {"collider": {"ref": f"{i}wheel{n}"}, "visual": {"ref": f"{i}visual{n}"}}
            if steer:
                w["steer"] = True
            else:
                w["drive"] = True
                w["handbrake"] = True
            spec.append(w)
    lamp = {"type": "MeshRenderer", "mesh": "box", "materials": ["bus_brake_lamp"]}
    halo = {"type": "MeshRenderer", "mesh": "box", "materials": ["lamp_brake_halo"],
            "castShadows": False}
    brake_lights = {"id": f"{i}brakeLights", "name": "BrakeLights", "active": False, "children": [
        {"name": "LampL", "position": [-1.05, 1.0, -4.41], "scale": [0.3, 0.2, 0.04],
         "components": [dict(lamp)]},
        {"name": "LampR", "position": [1.05, 1.0, -4.41], "scale": [0.3, 0.2, 0.04],
         "components": [dict(lamp)]},
        # A red rim round each lamp, just behind its face, instead of a light that would
        # redden the whole tail.
        {"name": "HaloL", "position": [-1.05, 1.0, -4.42], "scale": [0.42, 0.3, 0.01],
         "components": [dict(halo)]},
        {"name": "HaloR", "position": [1.05, 1.0, -4.42], "scale": [0.42, 0.3, 0.01],
         "components": [dict(halo)]}]}
    dust = {"name": "Dust", "children": [
        {"id": f"{i}p{k + 1}", "name": f"p{k + 1}", "active": False,
         "position": [x, 0.25, -3.2], "rotation": [-15, 180, 0], "components": [
             {"type": "ParticleSystem", "duration": 1, "looping": True,
              "startLifetime": [0.8, 1.4], "startSpeed": [1.0, 2.0], "startSize": [0.5, 1.1],
              "startColor": [0.55, 0.5, 0.4, 0.45], "gravityModifier": -0.02,
              "maxParticles": 60, "simulationSpace": "world", "rateOverTime": 24,
              "shape": "cone", "shapeAngle": 30, "shapeRadius": 0.3, "material": "bus_dust"}]}
        for k, x in enumerate((-1.05, 1.05))]}
    # The mounted views of the follow camera, as the bus has them: the driver's seat on the left.
    mounts = {"name": "CameraMounts", "children": [
        {"name": "CabA", "position": list(CAB_EYE), "rotation": [5, 0, 0]},
        {"name": "CabB", "position": list(CAB_EYE), "rotation": [5, 0, 0]}]}
    return {
        "id": f"{i}lorry", "name": name, "tag": "Player",
        "components": [
            {"type": "Rigidbody", "mass": MASS, "centerOfMass": [0, 1.05, 0.3],
             "angularDrag": 0.6},
            {"type": "VehicleController", "maxSpeed": 18, "maxReverseSpeed": 4,
             "motorTorque": 5200, "brakeTorque": 5200, "handbrakeTorque": 9000,
             "maxSteerAngle": 28, "steeringSpeed": 50, "downforce": 120, "airDrag": 4.5,
             "rollingResistance": 0.014, "holdSpeed": 0.3, "wheels": spec},
            {"type": "RigidbodyPause"},
            {"type": "BusStandardInput", "brakeLights": {"ref": f"{i}brakeLights"},
             "brakeSound": {"ref": f"{i}brakeSound"}, "bodyMass": MASS,
             "brakingBodyMass": MASS * 2, "brakeSoundSpeed": 2,
             "gearForwardSprite": "hud/gear_f", "gearReverseSprite": "hud/gear_r"},
            {"type": "busSpeed"},
            # A bigger, slower engine than the buses': lower notes, a narrower rise, louder.
            {"type": "BusEngineSoundHandler", "busEngineSound": {"ref": f"{i}engineSound"},
             "idleSound": {"ref": f"{i}engineIdle", "component": "AudioSource"},
             "idleVolume": 0.36, "idleVolumeAtSpeed": 0.2, "topSpeed": 65, "pitchAtRest": 0.8,
             "pitchAtTopSpeed": 1.6, "fullSpeedVolume": 0.5},
            {"type": "TyreSurfaceSound",
             "gravelSound": {"ref": f"{i}tyreGravel", "component": "AudioSource"},
             "snowSound": {"ref": f"{i}tyreSnow", "component": "AudioSource"}},
            {"type": "CarDustParticle", "p1": {"ref": f"{i}p1"}, "p2": {"ref": f"{i}p2"}}],
        "children": [
            colliders, {"name": "Wheels", "children": wheels},
            {"name": "WheelVisuals", "children": visuals}, truck_body(), cab_interior(i), brake_lights,
            lamps(), mounts,
            {"id": f"{i}engineSound", "name": "EngineSound", "position": [0, 1.2, 3.8],
             "components": [{"type": "AudioSource", "clip": "lorry_run", "loop": True,
                             "playOnAwake": True, "volume": 0}],
             "children": [
                 {"id": f"{i}engineIdle", "name": "Idle", "components": [
                     {"type": "AudioSource", "clip": "lorry_idle", "loop": True,
                      "playOnAwake": True, "volume": 0}]},
                 {"name": "Tyres", "position": [0, -1.0, -3.8], "children": [
                     {"id": f"{i}tyreGravel", "name": "Gravel", "components": [
                         {"type": "AudioSource", "clip": "tyre_gravel", "loop": True,
                          "playOnAwake": True, "volume": 0}]},
                     {"id": f"{i}tyreSnow", "name": "Snow", "components": [
                         {"type": "AudioSource", "clip": "tyre_snow", "loop": True,
                          "playOnAwake": True, "volume": 0}]}]}]},
            {"id": f"{i}brakeSound", "name": "BrakeSound", "position": [0, 0.8, 0],
             "components": [{"type": "AudioSource", "clip": "brake", "loop": False,
                             "playOnAwake": False, "volume": 0.8}]},
            dust]}


def trailer_shape(with_wheels_physics, i=""):
    """Flatbed on two axles with a drawbar, crates lashed down under straps. Its origin is under
    the middle of the bed; the drawbar eye is DRAWBAR ahead of its front."""
    front = TRAILER_LEN / 2
    eye = front + DRAWBAR
    parts = [
        part("Bed", (0, 1.3, 0), (2.5, 0.2, TRAILER_LEN), STEEL),
        part("Rail", (0, 1.1, 0), (1.6, 0.25, TRAILER_LEN - 0.4), "bus_black"),
        part("Headboard", (0, 1.85, front - 0.05), (2.5, 0.9, 0.08), OLIVE),
        part("Drawbar", (0, 0.95, front + DRAWBAR / 2), (0.18, 0.15, DRAWBAR), STEEL),
        part("Eye", (0, 0.95, eye), (0.3, 0.1, 0.3), STEEL, "cylinder"),
        part("TailLampL", (-1.05, 1.15, -front - 0.02), (0.3, 0.2, 0.04), "bus_tail_lamp",
             shadows=False),
        part("TailLampR", (1.05, 1.15, -front - 0.02), (0.3, 0.2, 0.04), "bus_tail_lamp",
             shadows=False),
        part("MudguardL", (-1.15, 1.2, 0), (0.3, 0.08, 3.4), OLIVE),
        part("MudguardR", (1.15, 1.2, 0), (0.3, 0.08, 3.4), OLIVE),
    ]
    # Crates in two rows, one stacked, each with its lid and a strap across the load.
    crates = [(-0.6, 1.95, 2.2, 1.0), (0.6, 1.95, 2.2, 1.0), (-0.6, 1.95, 0.6, 1.0),
              (0.6, 1.95, 0.6, 1.0), (0, 2.9, 1.4, 0.9), (-0.6, 1.95, -1.4, 1.0),
              (0.6, 1.95, -1.4, 1.0), (0, 1.85, -2.8, 0.9)]
    for k, (x, y, z, s) in enumerate(crates):
        parts.append(part(f"Crate{k + 1}", (x, y, z), (1.1, s, 1.2), WOOD))
        parts.append(part(f"Lid{k + 1}", (x, y + s / 2 + 0.02, z), (1.14, 0.05, 1.24), OLIVE))
    for k, z in enumerate((2.2, 0.6, -1.4)):
        parts.append(part(f"Strap{k + 1}", (0, 2.48, z), (2.54, 0.04, 0.12), "bus_orange"))
    body = {"name": "Body", "children": parts}
    axles = [("F", 1.7), ("R", -1.7)]
    visuals = {"name": "WheelVisuals", "children": [
        wheel_visual(i, f"{a}{s}", (x, WHEEL_R, z), -1 if s == "L" else 1)
        for a, z in axles for s, x in (("L", -1.05), ("R", 1.05))]}
    children = [body, visuals]
    if with_wheels_physics:
        children.append({"name": "Wheels", "children": [
            wheel_collider(i, f"{a}{s}", (x, WHEEL_R + 0.15, z), mass=80)
            for a, z in axles for s, x in (("L", -1.05), ("R", 1.05))]})
    return children, axles


def trailer_colliders(trigger_hitch):
    """The bed and load as one solid box; the hitch volume round the drawbar eye (tag Joint)."""
    front = TRAILER_LEN / 2
    eye = front + DRAWBAR
    c = [{"name": "Load", "components": [
        {"type": "BoxCollider", "center": [0, 2.0, 0], "size": [2.5, 1.6, TRAILER_LEN]}]}]
    if trigger_hitch:
        c.append({"name": "Hitch", "tag": "Joint", "position": [0, 0, eye], "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.0, 0],
             "size": [1.2, 1.2, 0.8]}]})
    return {"name": "Colliders", "children": c}


def lone_trailer():
    children, _ = trailer_shape(False)
    return {"comment": "Generated by tools/military/make_army_truck.py: the flatbed trailer standing "
                       "alone, its drawbar on a stand, waiting for the lorry's tow pin. Its hitch "
                       "volume (tag Joint) is round the drawbar eye.",
            "name": "ArmyTrailer",
            "children": [trailer_colliders(True), *children,
                         part("Stand", (0, 0.45, TRAILER_LEN / 2 + DRAWBAR - 0.1),
                              (0.12, 0.9, 0.12), STEEL)]}


def rig():
    """The lorry and the trailer on its pin: the trailer's origin stands behind the lorry so that
    the drawbar eye is on the pin."""
    tractor = truck("t", "Tractor")
    eye = TRAILER_LEN / 2 + DRAWBAR
    trailer_z = PIN_Z - eye
    children, axles = trailer_shape(True, "r")
    wheel_spec = [{"collider": {"ref": f"rwheel{a}{s}"}, "visual": {"ref": f"rvisual{a}{s}"}}
                  for a, _ in axles for s in ("L", "R")]
    trailer = {
        "name": "Trailer", "position": [0, 0, trailer_z],
        "components": [
            {"type": "Rigidbody", "mass": TRAILER_MASS, "centerOfMass": [0, 1.2, 0],
             "angularDrag": 0.6},
            # Free-rolling wheels: the controller only places their visuals.
            {"type": "VehicleController", "maxSpeed": 0.01, "maxReverseSpeed": 0.01,
             "motorTorque": 0, "brakeTorque": 400, "handbrakeTorque": 400, "maxSteerAngle": 1,
             "holdSpeed": 0, "wheels": wheel_spec},
            {"type": "Joint", "connectedBody": {"ref": "tlorry"},
             "anchor": [0, 0.95, eye], "connectedAnchor": [0, 0.95, PIN_Z]}],
        "children": [trailer_colliders(False), *children]}
    tractor["id"] = "tlorry"
    return {"comment": "Generated by tools/military/make_army_truck.py: the army lorry towing the "
                       "flatbed trailer. Tractor is the driven vehicle (its BusStandardInput takes "
                       "the HUD); Trailer is a body of its own on two free-rolling axles, held on "
                       "the tow pin by a Joint.",
            "name": "ArmyRig", "children": [tractor, trailer]}


def parked_truck():
    """The lorry as scenery: the driven lorry's body and wheels over one solid box."""
    wheels = [wheel_visual("", f"{a}{s}", (x, WHEEL_R, z), -1 if s == "L" else 1)
              for a, z, _ in AXLES for s, x in (("L", -1.05), ("R", 1.05))]
    for w in wheels:
        w.pop("id", None)
    return {"comment": "Generated by tools/military/make_army_truck.py: the army lorry standing "
                       "parked, the driven lorry's model over one solid box.",
            "name": "ParkedArmyTruck",
            "children": [
                {"name": "Collider", "components": [
                    {"type": "BoxCollider", "center": [0, 1.9, 0.1], "size": [2.5, 3.2, 8.9]}]},
                truck_body(), {"name": "WheelVisuals", "children": wheels}]}


SWITCH_SECONDS = 4.0
TRUCK_WAITS = 22.0  # metres ahead of the bay, where the lorry stands until the change


def switch_double():
    """The change of vehicle at a switch bay, for its cut-scene: the bus backs out of the bay
    while the lorry rolls in from ahead and stops where the bus stood."""
    bus = {"name": "BusDouble", "children": [
        part("Lower", (0, 0.925, 0.5), (2.5, 0.95, 12.0), "bus_white"),
        part("Roof", (0, 3.35, 0.5), (2.5, 0.2, 12.0), "bus_white"),
        part("Glass", (0, 2.325, 0.5), (2.46, 1.85, 11.8), "bus_glass"),
        part("Band", (0, 1.33, 0.5), (2.53, 0.12, 11.9), "bus_blue"),
        part("Bumper", (0, 0.55, 6.54), (2.5, 0.2, 0.1), "bus_blue"),
        *[wheel_visual("", f"B{k}", (x, 0.5, z), side)["children"][0] | {"name": f"Tyre{k}",
          "position": [x, 0.5, z]}
          for k, (x, z, side) in enumerate(((-1.1, 3.5, -1), (1.1, 3.5, 1), (-1.1, -3.0, -1),
                                            (1.1, -3.0, 1)))]]}
    lorry = {"name": "TruckDouble", "position": [0, 0, TRUCK_WAITS], "children": [
        truck_body(), *[wheel_visual("", f"{a}{s}", (x, WHEEL_R, z), -1 if s == "L" else 1)
                        for a, z, _ in AXLES for s, x in (("L", -1.05), ("R", 1.05))]]}
    for w in lorry["children"][1:]:
        w.pop("id", None)
    return {"comment": "Generated by tools/military/make_army_truck.py: the animated double of a "
                       "switch bay (Animator truck_switch, ending in the state End).",
            "name": "SwitchDouble",
            "components": [{"type": "Animator", "controller": "truck_switch", "enabled": False}],
            "children": [bus, lorry]}


def switch_animations():
    t = SWITCH_SECONDS
    play = {"wrapMode": "once", "tracks": [
        {"path": "BusDouble", "property": "position",
         "keys": [[0, [0, 0, 0]], [t * 0.5, [0, 0, -16]], [t, [0, 0, -30]]]},
        {"path": "TruckDouble", "property": "position",
         "keys": [[0, [0, 0, TRUCK_WAITS]], [t * 0.4, [0, 0, TRUCK_WAITS]], [t, [0, 0, 0]]]}]}
    end = {"wrapMode": "once", "tracks": [
        {"path": "BusDouble", "property": "position", "keys": [[0, [0, 0, -30]]]},
        {"path": "TruckDouble", "property": "position", "keys": [[0, [0, 0, 0]]]}]}
    controller = {"parameters": {}, "defaultState": "Play",
                  "states": [{"name": "Play", "clip": "truck_switch"},
                             {"name": "End", "clip": "truck_switch_end"}],
                  "transitions": [{"from": "Play", "to": "End", "exitTime": 1}]}
    return {"assets/animations/truck_switch.json": play,
            "assets/animations/truck_switch_end.json": end,
            "assets/animations/truck_switch.controller.json": controller}


def write(out, rel, doc):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="the folder whose assets/ is written")
    args = ap.parse_args()
    t = truck()
    t["comment"] = ("Generated by tools/military/make_army_truck.py: the army lorry, 9 m, 7.5 t, "
                    "six wheels (front steer, four rear driven), driven through its "
                    "BusStandardInput like the bus.")
    write(args.out, "assets/templates/army_truck.json", t)
    write(args.out, "assets/templates/army_trailer.json", lone_trailer())
    write(args.out, "assets/templates/army_rig.json", rig())
    write(args.out, "assets/templates/army_truck_parked.json", parked_truck())
    write(args.out, "assets/templates/truck_switch_double.json", switch_double())
    for rel, doc in switch_animations().items():
        write(args.out, rel, doc)


if __name__ == "__main__":
    main()
