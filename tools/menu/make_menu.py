#!/usr/bin/env python3
"""Writes assets/scenes/MainMenu.json: the plain main menu, laid out for 1280 x 720.

Three panels under one canvas (home, level choice, weather choice), driven by PlainMenu on the
canvas object, a click sound, and the loading overlay that leaves for the gameplay scene. The 25
level buttons and their locks are a grid, which is why the scene is generated rather than written
by hand. Wordings live here as scene data (English and Chinese for every label).

    python3 tools/menu/make_menu.py            # under the repository
    python3 tools/menu/make_menu.py --out DIR  # under DIR/assets instead
"""
import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCENE = "assets/scenes/MainMenu.json"
sys.path.insert(0, str(ROOT / "tools"))
sys.dont_write_bytecode = True  # keep the source folder free of caches
import registry_schema  # noqa: E402
import daily_rewards  # noqa: E402

LEVELS = 25
GRID_COLUMNS = 5
GRID_STEP = (180, 95)        # canvas units between button centres
LEVEL_BUTTON = (150, 76)
GRID_TOP = 200               # y of the first row's centre

WEATHERS = [  # argument of FreeDrive, object name, English, Chinese
    (0, "Sunny", "Sunny", "晴天"),
    (1, "RainyDay", "Rainy day", "雨天"),
    (2, "Night", "Night", "夜晚"),
    (3, "RainyNight", "Rainy night", "雨夜"),
]

TEXT_COLOUR = "#ffffff"
HEADING_COLOUR = "#ffd200"


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill_parent():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(value, size, colour=TEXT_COLOUR, alignment="middleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": alignment,
            "color": colour, "raycastTarget": False}


def words(en, zh):
    return {"type": "MenuText", "en": en, "zh": zh}


def call(op, arg=None):
    binding = {"target": {"ref": "menu"}, "component": "PlainMenu", "op": op}
    if arg is not None:
        binding["arg"] = arg
    return binding


def button(name, pos, size, on_click, label, font_size=30, anchor=(0.5, 0.5), pivot=(0.5, 0.5),
           obj_id=None, extra_children=()):
    """A button with a centred label; `label` is a finished Text (plus MenuText) component list."""
    obj = {"id": obj_id} if obj_id else {}
    obj.update({"name": name,
           "components": [rect(pos, size, anchor, pivot),
                          {"type": "Image", "sprite": "ui/button"},
                          {"type": "Button", "onClick": [on_click]}],
           "children": [{"name": "Label", "components": [fill_parent()] + label}]
                       + list(extra_children)})
    return obj


def labelled(en, zh, size=30):
    return [text(en, size), words(en, zh)]


def heading(en, zh):
    return {"name": "Heading",
            "components": [rect((0, -40), (800, 60), anchor=(0.5, 1), pivot=(0.5, 1)),
                           text(en, 40, HEADING_COLOUR), words(en, zh)]}


def back_button():
    return button("Back", (30, 30), (200, 70), call("ShowHome"), labelled("Back", "返回"),
                  anchor=(0, 0), pivot=(0, 0))


def home_panel():
    return {"id": "home", "name": "Home",
            "components": [fill_parent()],
            "children": [
                {"name": "Title",
                 "components": [rect((0, 200), (800, 120)), text("busline", 80, HEADING_COLOUR)]},
                {"id": "cash", "name": "Cash",
                 "components": [rect((-30, -20), (360, 50), anchor=(1, 1), pivot=(1, 1)),
                                text("$ 0", 34, HEADING_COLOUR, "middleRight")]},
                button("Career", (0, 10), (340, 90), call("ShowLevels"),
                       labelled("Career", "职业模式", 34)),
                button("FreeDrive", (0, -110), (340, 90), call("ShowWeathers"),
                       labelled("Free drive", "自由驾驶", 34)),
                daily_rewards.open_button((30, -30)),
            ]}


def level_panel():
    buttons = []
    for n in range(1, LEVELS + 1):
        row, column = divmod(n - 1, GRID_COLUMNS)
        x = (2 * column - (GRID_COLUMNS - 1)) * GRID_STEP[0] // 2
        y = GRID_TOP - row * GRID_STEP[1]
        lock = {"id": f"lock{n}", "name": "Lock",
                "components": [rect((0, 0), (48, 48)), {"type": "Image", "sprite": "ui/lock"}]}
        buttons.append(button(f"Level{n}", (x, y), LEVEL_BUTTON, call("PlayLevel", n),
                              [text(str(n), 32)], obj_id=f"level{n}", extra_children=[lock]))
    return {"id": "levels", "name": "Levels", "active": False,
            "components": [fill_parent()],
            "children": [heading("Choose a level", "选择关卡"),
                         {"name": "Grid", "components": [fill_parent()], "children": buttons},
                         back_button()]}


def weather_panel():
    buttons = []
    for i, (weather, name, en, zh) in enumerate(WEATHERS):
        row, column = divmod(i, 2)
        pos = (-180 + 360 * column, 80 - 150 * row)
        buttons.append(button(name, pos, (300, 100), call("FreeDrive", weather),
                              labelled(en, zh, 32)))
    return {"id": "weathers", "name": "Weathers", "active": False,
            "components": [fill_parent()],
            "children": [heading("Choose the weather", "选择天气")] + buttons + [back_button()]}


def scene():
    menu = {"type": "PlainMenu",
            "homePanel": {"ref": "home"},
            "levelPanel": {"ref": "levels"},
            "weatherPanel": {"ref": "weathers"},
            "cashText": {"ref": "cash"},
            "cashPrefix": "$ ",
            "levelButtons": [{"ref": f"level{n}"} for n in range(1, LEVELS + 1)],
            "locks": [{"ref": f"lock{n}"} for n in range(1, LEVELS + 1)],
            "loading": {"ref": "loading"},
            "buttonClickSound": {"ref": "click"}}
    return {
        "comment": "The plain main menu, generated by tools/menu/make_menu.py; edit that and "
                   "run it again. Home, level and weather panels; PlainMenu on the canvas switches "
                   "them and leaves for GamePlay through the loading overlay.",
        "objects": [
            {"id": "menu", "name": "MainMenu",
             "components": [{"type": "Canvas", "sortOrder": 0, "referenceResolution": [1280, 720],
                             "matchWidthOrHeight": 0.5},
                            menu],
             "children": [
                 {"name": "Background",
                  "components": [fill_parent(),
                                 {"type": "Image", "color": "#20303c", "raycastTarget": False}]},
                 home_panel(),
                 level_panel(),
                 weather_panel(),
                 *daily_rewards.nodes(cash_text={"ref": "cash", "component": "Text"}),
             ]},
            {"id": "click", "name": "ClickSound",
             "components": [{"type": "AudioSource", "clip": "button_click", "playOnAwake": False}]},
            {"template": "loading_overlay", "id": "loading"},
        ],
    }


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write_object(obj, indent):
    """One object per block, one component per line, children nested: diffable and readable."""
    pad = " " * indent
    keys = [k for k in obj if k not in ("components", "children")]
    lines = [pad + "{" + ", ".join(f"{compact(k)}: {compact(obj[k])}" for k in keys)]
    if "components" in obj:
        comps = (",\n" + pad + "   ").join(compact(c) for c in obj["components"])
        lines[-1] += ("," if keys else "") + "\n" + pad + ' "components": [' + comps + "]"
    if obj.get("children"):
        kids = ",\n".join(write_object(c, indent + 2) for c in obj["children"])
        lines[-1] += ",\n" + pad + ' "children": [\n' + kids + "\n" + pad + " ]"
    return lines[0] + "}"


def write_scene(doc):
    objects = ",\n".join(write_object(o, 2) for o in doc["objects"])
    return ("{\n " + compact("comment") + ": " + compact(doc["comment"]) + ",\n"
            + ' "objects": [\n' + objects + "\n ]\n}\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(ROOT), help="the folder to write assets/ under "
                                                     "(default: the repository)")
    args = ap.parse_args()
    doc = scene()
    registry_schema.require(doc, SCENE)
    text_out = write_scene(doc)
    assert json.loads(text_out) == doc
    out = pathlib.Path(args.out) / SCENE
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(text_out, encoding="utf-8")
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
