#!/usr/bin/env python3
"""Writes assets/scenes/MainMenu.json: the plain main menu, laid out for 1280 x 720.

Three panels under one canvas (home, level choice, weather choice), driven by PlainMenu on the
canvas object, a click sound, and the loading overlay that leaves for the gameplay scene. The 25
level buttons and their locks are a grid, which is why the scene is generated rather than written
by hand. Every label names its text by key (`localized`); the wordings given here go into the
language table. The publisher's channel buttons sit along the bottom edge, and the consent
dialog covers the menu until it is answered.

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
sys.path.insert(0, str(ROOT / "tools" / "lang"))
sys.dont_write_bytecode = True  # keep the source folder free of caches
import registry_schema  # noqa: E402
from texts import localized  # noqa: E402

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
# Ages with a picture of their own (resources My/Textrues/<age>, tools/sprites/make_age_sprites.py).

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




def call(op, arg=None):
    binding = {"target": {"ref": "menu"}, "component": "PlainMenu", "op": op}
    if arg is not None:
        binding["arg"] = arg
    return binding


def button(name, pos, size, on_click, label, font_size=30, anchor=(0.5, 0.5), pivot=(0.5, 0.5),
           obj_id=None, extra_children=()):
    """A button with a centred label; `label` is a finished Text (plus LocalizationText) component list."""
    obj = {"id": obj_id} if obj_id else {}
    obj.update({"name": name,
           "components": [rect(pos, size, anchor, pivot),
                          {"type": "Image", "sprite": "ui/button"},
                          {"type": "Button", "onClick": [on_click]}],
           "children": [{"name": "Label", "components": [fill_parent()] + label}]
                       + list(extra_children)})
    return obj


def labelled(key, en, zh, size=30):
    return [text(en, size), localized(key, en, zh)]


def heading(key, en, zh):
    return {"name": "Heading",
            "components": [rect((0, -40), (800, 60), anchor=(0.5, 1), pivot=(0.5, 1)),
                           text(en, 40, HEADING_COLOUR), localized(key, en, zh)]}


def back_button():
    return button("Back", (30, 30), (200, 70), call("ShowHome"), labelled("menu.back", "Back", "返回"),
                  anchor=(0, 0), pivot=(0, 0))


def publisher_button(name, kind, op, key, en, zh, pos, width=170, children=None, image=None):
    """A channel button: ButtonMgr decides at start whether the channel wants it."""
    if children is None:
        children = [{"name": "Label",
                     "components": [fill_parent(), text(en, 22), localized(key, en, zh)]}]
    obj = {"id": f"pub{name}", "name": name,
            "components": [rect(pos, (width, 56), anchor=(0.5, 0), pivot=(0.5, 0)),
                           {"type": "Image", "sprite": image or "ui/button"},
                           {"type": "Button", "onClick": [{"target": {"ref": f"pub{name}"},
                                                           "component": "ButtonMgr", "op": op}]},
                           {"type": "ButtonMgr", "name": kind}]}
    if children:
        obj["children"] = children
    return obj


def publisher_row():
    """The store channel's buttons along the bottom of the home panel, and the age notice and
    badge at its top left. Which of them show is the channel's choice (ButtonMgr)."""
    y = 24
    row = [
        ("Reward", "REWARD", "clickReward", "publisher.reward", "Watch video", "观看视频"),
        ("MoreGames", "MOREGAME", "more", "publisher.moreGames", "More games", "更多游戏"),
        ("Privacy", "YINSI", "clickYS", "publisher.privacy", "Privacy", "隐私政策"),
        ("Service", "KEFU", "contactSupport", "publisher.service", "Support", "客服"),
        ("Language", "LANG", "changeLang", "publisher.language", "中文", "English"),
        ("Exit", "EXIT", "exit", "publisher.exit", "Exit", "退出"),
    ]
    buttons = [publisher_button(name, kind, op, key, en, zh, ((i - (len(row) - 1) / 2) * 190, y))
               for i, (name, kind, op, key, en, zh) in enumerate(row)]
    age_notice = publisher_button(
        "AgeNotice", "AGE", "ClickAge", "publisher.ageNotice", "", "", (0, 0), width=220,
        children=[{"name": "img", "components": [rect((-74, 0), (48, 48)),
                                                 {"type": "Image", "sprite": "ui/button",
                                                  "raycastTarget": False}]},
                  {"name": "Text", "components": [fill_parent(), text("Age notice", 22),
                                                  localized("publisher.ageNotice", "Age notice",
                                                            "适龄提示")]}])
    age_notice["components"][0] = rect((30, -30), (220, 56), anchor=(0, 1), pivot=(0, 1))
    badge = publisher_button("AgeBadge", "AgeBt", "ClickAge", "", "", "", (0, 0), children=[],
                             image="ui/button")
    badge["components"][0] = rect((270, -30), (64, 64), anchor=(0, 1), pivot=(0, 1))
    return {"id": "publisherRow", "name": "Publisher",
            "components": [fill_parent(),
                           {"type": "GameReward", "btns": [{"ref": "pubReward", "component": "Button"}],
                            "RewardProps": {"ref": "pubReward"}}],
            "children": buttons + [age_notice, badge]}


def consent_dialog():
    """The consent dialog over everything, until the player answers it."""
    def answer(name, op, key, en, zh, x):
        return {"id": f"consent{name}", "name": name, "active": False,
                "components": [rect((x, 40), (240, 64), anchor=(0.5, 0), pivot=(0.5, 0)),
                               {"type": "Image", "sprite": "ui/button"},
                               {"type": "Button", "onClick": [
                                   {"target": {"ref": "consent"}, "component": "Consent", "op": op}]}],
                "children": [{"name": "Label", "components": [fill_parent(), text(en, 26),
                                                               localized(key, en, zh)]}]}
    panel = {"name": "Panel",
             "components": [rect((0, 0), (900, 600)), {"type": "Image", "color": "#141c26f2"}],
             "children": [
                 {"id": "consentHeading", "name": "Heading",
                  "components": [rect((0, -24), (820, 56), anchor=(0.5, 1), pivot=(0.5, 1)),
                                 text("Consent Required!", 38, HEADING_COLOUR)]},
                 {"id": "consentText", "name": "PolicyText",
                  "components": [rect((0, 24), (820, 380)),
                                 text("", 19, alignment="upperLeft")]},
                 answer("Accept", "ConsentAccepted", "consent.accept", "Accept", "同意", -270),
                 answer("Decline", "ConsentDeclined", "consent.decline", "Decline", "拒绝", 0),
                 answer("PrivacyPolicy", "PrivacyPolicy", "consent.privacy", "Privacy policy",
                        "隐私政策", 270)]}
    return {"id": "consent", "name": "ConsentDialog",
            "components": [{"type": "Canvas", "sortOrder": 50, "referenceResolution": [1280, 720],
                            "matchWidthOrHeight": 0.5},
                           {"type": "Consent",
                            "AcceptButton": {"ref": "consentAccept"},
                            "DeclineButton": {"ref": "consentDecline"},
                            "PrivacyPolicyButton": {"ref": "consentPrivacyPolicy"},
                            "mText": {"ref": "consentText", "component": "Text"},
                            "Heading": {"ref": "consentHeading", "component": "Text"}}],
            "children": [{"name": "Shade", "components": [fill_parent(),
                                                          {"type": "Image", "color": "#000000b0"}]},
                         panel]}


def home_panel():
    return {"id": "home", "name": "Home",
            "components": [fill_parent()],
            "children": [
                {"name": "Title",
                 "components": [rect((0, 200), (800, 120)), text("busline", 80, HEADING_COLOUR),
                                localized("menu.title", "busline", "busline")]},
                {"id": "cash", "name": "Cash",
                 "components": [rect((-30, -20), (360, 50), anchor=(1, 1), pivot=(1, 1)),
                                text("$ 0", 34, HEADING_COLOUR, "middleRight")]},
                button("Career", (0, 10), (340, 90), call("ShowLevels"),
                       labelled("menu.career", "Career", "职业模式", 34)),
                button("FreeDrive", (0, -110), (340, 90), call("ShowWeathers"),
                       labelled("menu.freeDrive", "Free drive", "自由驾驶", 34)),
                publisher_row(),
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
            "children": [heading("menu.chooseLevel", "Choose a level", "选择关卡"),
                         {"name": "Grid", "components": [fill_parent()], "children": buttons},
                         back_button()]}


def weather_panel():
    buttons = []
    for i, (weather, name, en, zh) in enumerate(WEATHERS):
        row, column = divmod(i, 2)
        pos = (-180 + 360 * column, 80 - 150 * row)
        buttons.append(button(name, pos, (300, 100), call("FreeDrive", weather),
                              labelled(f"weather.{name[0].lower()}{name[1:]}", en, zh, 32)))
    return {"id": "weathers", "name": "Weathers", "active": False,
            "components": [fill_parent()],
            "children": [heading("menu.chooseWeather", "Choose the weather", "选择天气")] + buttons + [back_button()]}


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
             ]},
            {"id": "click", "name": "ClickSound",
             "components": [{"type": "AudioSource", "clip": "button_click", "playOnAwake": False}]},
            {"template": "loading_overlay", "id": "loading"},
            consent_dialog(),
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
