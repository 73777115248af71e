"""The troops' side of the bus: the soldiers seated inside it and the volume at its door.

`soldiers(table, group_node)` returns the subtree the gameplay scene hangs under the bus: the
seated soldiers of the two cabin layouts (`Truck1` for bus model 3, whose floor sits lower,
`Truck2` for the others), all hidden until a soldier boards, and `DoorTrigger`, the volume along
the bus's kerb side (tag "SetAnim") whose ChangeAnimation seats each walking soldier that reaches
it and asks his level's boarding controller whether the bus may leave.

The volume runs the length of the kerb side, a metre past the front, and reaches 0.65 m out from
it: the soldiers march square at the front door, so they board there wherever the bus is held.
"""

SEATED_TEMPLATE = "soldier_seated"
BOARDING = "ArmyBoarding"

# (right, ahead) of each seat in the bus's frame, front to back, both sides of the aisle. The
# last entry of each list is never picked, so the rear bench is the spare.
SEATS = [(0.62, 4.2), (-0.62, 3.0), (0.62, 1.8), (-0.62, 0.6), (0.62, -0.6), (-0.62, -1.8),
         (0.0, -4.6)]
# The seat's height above the bus's origin: the top of the lower body, where the floor is.
FLOOR = {"Truck1": 1.3, "Truck2": 1.55}

DOOR_VOLUME_CENTRE = (1.3, 1.2, 1.0)
DOOR_VOLUME_SIZE = (1.3, 2.4, 13.0)


def _seats(name):
    y = FLOOR[name]
    return {"name": name, "children": [
        {"template": SEATED_TEMPLATE, "name": f"Seat{i + 1}", "active": False,
         "position": [x, y, z]}
        for i, (x, z) in enumerate(SEATS)]}


def soldiers(table, group_node):
    """The bus's troop subtree for the levels in `table` (the level table, in level order);
    `group_node(path)` gives a level's group, to find the levels that board troops."""
    controllers = []
    for e in table:
        names = {c["name"] for c in group_node(e["group"]).get("children", [])}
        controllers.append({"path": f"{e['group']}/{BOARDING}", "component": "ArmySettingInTruck"}
                           if BOARDING in names else None)
    seats = [_seats("Truck1"), _seats("Truck2")]
    door = {"name": "DoorTrigger", "tag": "SetAnim", "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": list(DOOR_VOLUME_CENTRE),
         "size": list(DOOR_VOLUME_SIZE)},
        {"type": "ChangeAnimation", "armyScript": controllers,
         "armyPersonsTruck1": [{"path": f"Bus/Troops/Truck1/Seat{i + 1}"} for i in range(len(SEATS))],
         "armyPersonsTruck2": [{"path": f"Bus/Troops/Truck2/Seat{i + 1}"} for i in range(len(SEATS))]}]}
    return {"name": "Troops", "children": [*seats, door]}
