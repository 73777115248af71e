"""The actions a player can bind to keys, with the keys they ship with: the one table the settings
dialog (tools/menu/make_menu.py) lists its rows from and the gameplay scene
(tools/scenes/make_gameplay.py) gives its controls' keys from. The driving controls live in the
hand-written assets/templates/hud_controls.json; the gameplay generator checks them against this
table with `disagreements()`.

Keys are named as KeyControl names them; "," is the comma key."""

# (action, shipped keys, English label, Chinese label), in the order of the settings dialog's rows.
ACTIONS = [
    ("Accelerate", ["Up", "W", "PadA"], "Accelerate", "加速"),
    ("Brake", ["Down", "S", "Space", "PadX"], "Brake", "刹车"),
    ("SteerLeft", ["Left", "A", "PadLeft"], "Steer left", "向左转"),
    ("SteerRight", ["Right", "D", "PadRight"], "Steer right", "向右转"),
    ("Gear", ["G", "PadY"], "Forward / reverse", "前进 / 倒车"),
    ("Pause", ["P", "Escape", "PadStart"], "Pause", "暂停"),
    ("SteeringScheme", ["C"], "Steering scheme", "操控方式"),
    ("CameraView", ["V", "PadRightShoulder"], "Camera view", "切换视角"),
    ("Engine", ["E"], "Engine start", "启动引擎"),
    ("Panel", ["Tab"], "Switch panel", "开关面板"),
    ("LeftIndicator", [","], "Left indicator", "左转向灯"),
    ("RightIndicator", ["."], "Right indicator", "右转向灯"),
    ("Hazard", ["Z"], "Hazard lights", "危险警示灯"),
    ("Lights", ["L"], "Headlights", "车灯"),
    ("HighBeam", ["K"], "High beam", "远光灯"),
    ("Horn", ["F"], "Horn", "喇叭"),
    ("Siren", ["X"], "Siren", "警笛"),
    ("SeatBelt", ["B"], "Seat belt", "安全带"),
]
_KEYS = {action: keys for action, keys, _en, _zh in ACTIONS}


def keys(action):
    """A fresh list of the keys `action` ships with."""
    if action not in _KEYS:
        raise SystemExit(f"key_bindings: no bindable action '{action}' "
                         f"(known: {', '.join(_KEYS)})")
    return list(_KEYS[action])


def stored(action):
    """The shipped keys as the settings store keeps a list: comma-separated, the comma key
    itself spelt "Comma"."""
    return ",".join("Comma" if k == "," else k for k in keys(action))


def disagreements(node, where="<root>"):
    """Every KeyControl with an action under a scene or template object whose keys are not the
    table's, as readable lines naming the object."""
    out = []
    for c in node.get("components", []):
        if c.get("type") != "KeyControl" or not c.get("action"):
            continue
        action = c["action"]
        if action not in _KEYS:
            out.append(f"{where}: KeyControl action '{action}' is no bindable action")
        elif c.get("keys") != _KEYS[action]:
            out.append(f"{where}: KeyControl for '{action}' has keys {c.get('keys')}, "
                       f"the table ships {_KEYS[action]}")
    for child in node.get("children", []):
        out += disagreements(child, f"{where}/{child.get('name', '?')}")
    return out
