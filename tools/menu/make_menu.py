#!/usr/bin/env python3
"""Writes assets/scenes/MainMenu.json, the front end, laid out for 1280 x 720, and the intro
animation of its buttons (assets/animations/menu_pop*.json).

One scene holds every front-end panel at once: the main menu, the mode, weather, level and bus
panels, and the dialogs (settings, rate, about, the two unlock offers). The panel switcher
`oneScene` on the canvas shows one panel at a time. Behind them stands a lit showroom stage with
the six buses on a carousel; the main menu looks at it through its own camera.

Every visible text goes through label(key, en, zh), the one place that decides how a text is
written into the scene. The pictures come from tools/sprites/make_menu_sprites.py.

    python3 -m tools menu            # under the repository
    python3 -m tools menu --out DIR  # under DIR/assets instead
"""
import argparse
import importlib.util
import json
import math
import pathlib

from tools import key_bindings, registry_schema
from tools.lang.texts import localized, record
from tools.menu import floor_light, publisher_panel
from tools.world import levels as level_table

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCENE = "assets/scenes/MainMenu.json"

LEVELS = len(level_table.LEVELS)
GRID_COLUMNS = 5
STAR_ROWS = 10               # levels that carry a star row

# --- look -----------------------------------------------------------------------------------------
GOLD = "#ffd200"
WHITE = "#ffffff"
INK = "#3a1c00"              # text on the yellow buttons
MUTED = "#c8d2dc"
DIM = "#ffffff40"
PRIMARY = "menu/button_primary"
SECONDARY = "menu/button_secondary"
GREEN = "menu/button_green"

# An advert button: hidden in an edition without rewarded adverts (the desktop's).
ADVERT_OFFER = {"type": "AdvertOffer"}

# --- data -----------------------------------------------------------------------------------------
# Bus n: name, price, top speed (km/h), seats, handling (of 5).
BUSES = [
    ("bus1", "City Runner", "城市快线", 0, 70, 36, 4),
    ("bus2", "School Hopper", "校园巴士", 3000, 65, 44, 4),
    ("bus3", "Coach Liner", "长途大巴", 6000, 90, 50, 3),
    ("bus4", "Heritage Red", "经典红巴", 10000, 75, 60, 3),
    ("bus5", "E-Line", "电动巴士", 15000, 85, 40, 5),
    ("bus6", "Articulated", "铰接巴士", 22000, 80, 90, 2),
]
CAROUSEL_STEP = registry_schema.default("TaxiSelectionScript", "spacing")  # bus to bus
CAROUSEL_STEP = int(CAROUSEL_STEP) if float(CAROUSEL_STEP).is_integer() else CAROUSEL_STEP
ADVERT_CASH = registry_schema.default("TaxiSelectionScript", "advertCash")  # a watched advert pays

WEATHERS = [  # oneScene operation, tile, key, English, Chinese
    ("Sunny", "menu/weather_sunny", "weather.sunny", "Sunny", "晴天"),
    ("RainyDay", "menu/weather_rain", "weather.rain", "Rainy day", "雨天"),
    ("Night", "menu/weather_night", "weather.night", "Night", "夜晚"),
    ("RainyNight", "menu/weather_rainy_night", "weather.rainnight", "Rainy night", "雨夜"),
]

LINKS = {  # the about dialog's and the privacy link's addresses (scene data)
    "privacy": "https://busline.example.org/privacy",
    "facebook": "https://www.facebook.com/buslinegame",
    "twitter": "https://twitter.com/buslinegame",
    "gplus": "https://busline.example.org/community",
    "youtube": "https://www.youtube.com/@buslinegame",
    "more": "https://busline.example.org/games",
    "games": ["https://busline.example.org/games/truck-hill",
              "https://busline.example.org/games/taxi-town",
              "https://busline.example.org/games/tram-line",
              "https://busline.example.org/games/ferry-run"],
}

# Every text of the scene by key, as label() saw it: (English, Chinese).
TEXTS = {}


def label(key, en, zh):
    """The components that show one text in the player's language."""
    if key in TEXTS and TEXTS[key] != (en, zh):
        raise SystemExit(f"text '{key}' given twice with different wordings")
    TEXTS[key] = (en, zh)
    return [localized(key, en, zh)]


# --- widgets --------------------------------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill_parent(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [-2 * inset, -2 * inset]}


def image(sprite=None, colour=None, raycast=False):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if colour:
        c["color"] = colour
    if not raycast:
        c["raycastTarget"] = False
    return c


def text_obj(name, key, en, zh, size, colour=WHITE, pos=(0, 0), box=(400, 60), anchor=(0.5, 0.5),
             pivot=(0.5, 0.5), alignment="middleCenter", obj_id=None):
    o = {"name": name,
         "components": [rect(pos, box, anchor, pivot),
                        {"type": "Text", "text": en, "fontSize": size, "alignment": alignment,
                         "color": colour, "raycastTarget": False}] + label(key, en, zh)}
    if obj_id:
        o = {"id": obj_id, **o}
    return o


def plain_text(name, value, size, colour=WHITE, pos=(0, 0), box=(200, 50), alignment="middleCenter",
               obj_id=None, extra=()):
    """A text that is a number or a symbol, the same in every language."""
    o = {"name": name,
         "components": [rect(pos, box),
                        {"type": "Text", "text": value, "fontSize": size, "alignment": alignment,
                         "color": colour, "raycastTarget": False}] + list(extra)}
    if obj_id:
        o = {"id": obj_id, **o}
    return o


def call(target, component, op, arg=None):
    b = {"target": {"ref": target}, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def menu_call(op, arg=None):
    return call("menu", "MainMenuScript", op, arg)


def panels_call(op):
    return call("menu", "oneScene", op)


def button(name, pos, size, clicks, key=None, en=None, zh=None, face=PRIMARY, font=30,
           colour=None, icon=None, anchor=(0.5, 0.5), pivot=(0.5, 0.5), obj_id=None,
           children=(), animator=False, active=True, extra=()):
    """A button with a face, an optional icon on its left and an optional label."""
    comps = [rect(pos, size, anchor, pivot), image(face, raycast=True),
             {"type": "Button", "onClick": list(clicks)}] + list(extra)
    if animator:
        comps.append({"type": "Animator", "controller": "menu_pop"})
    kids = []
    text_colour = colour or (INK if face == PRIMARY else WHITE)
    if icon:
        s = min(size[1] - 26, 56)
        icon_x = -size[0] / 2 + 18 + s / 2 if key else 0
        kids.append({"name": "Icon", "components": [rect((icon_x, 2), (s, s)),
                                                     image(icon, text_colour)]})
    if key:
        inset = (size[1] - 10) if icon else 0
        kids.append({"name": "Label",
                     "components": [rect((inset / 2, 3), (size[0] - inset - 24, size[1] - 16)),
                                    {"type": "Text", "text": en, "fontSize": font,
                                     "alignment": "middleCenter", "color": text_colour,
                                     "raycastTarget": False}] + label(key, en, zh)})
    o = {"name": name, "components": comps, "children": kids + list(children)}
    if obj_id:
        o = {"id": obj_id, **o}
    if not active:
        o["active"] = False
    return o


def round_button(name, pos, icon, clicks, size=84, anchor=(0.5, 0.5), obj_id=None, active=True,
                 animator=False, pivot=(0.5, 0.5)):
    comps = [rect(pos, (size, size), anchor, pivot), image("menu/round", raycast=True),
             {"type": "Button", "onClick": list(clicks)}]
    if animator:
        comps.append({"type": "Animator", "controller": "menu_pop"})
    o = {"name": name, "components": comps,
         "children": [{"name": "Icon", "components": [rect((0, 0), (size * 0.5, size * 0.5)),
                                                       image(icon, WHITE)]}]}
    if obj_id:
        o = {"id": obj_id, **o}
    if not active:
        o["active"] = False
    return o


def heading(key, en, zh):
    return text_obj("Heading", key, en, zh, 46, GOLD, pos=(0, -36), box=(900, 70),
                    anchor=(0.5, 1), pivot=(0.5, 1))


def back_button(clicks, obj_id, name="Back"):
    """A panel's Back: one step back along the route (oneScene.previousPanel), no scene reload."""
    return button(name, (36, -30), (200, 72), clicks, "common.back", "Back", "返回",
                  face=SECONDARY, icon="menu/icon_back", anchor=(0, 1), pivot=(0, 1), obj_id=obj_id,
                  font=28)


def shade(obj_id=None):
    """The full-screen shade behind a dialog: it also takes the touches meant for the panel."""
    o = {"name": "Shade", "components": [fill_parent(), image("menu/shade", raycast=True)]}
    return o


def dialog(obj_id, name, size, title_key, title_en, title_zh, body, close=None, animate=True):
    """A dialog: shade, a panel with a title, `body` inside the panel, an optional close button."""
    panel_kids = [text_obj("Title", title_key, title_en, title_zh, 38, GOLD, pos=(0, -30),
                           box=(size[0] - 60, 56), anchor=(0.5, 1), pivot=(0.5, 1))] + body
    if close:
        panel_kids.append(round_button("Close", (-14, -14), "menu/icon_close", close, size=64,
                                       anchor=(1, 1), pivot=(1, 1), obj_id=f"{obj_id}_close"))
    panel = {"id": f"{obj_id}_panel", "name": "Panel",
             "components": [rect((0, 0), size), image("menu/panel", raycast=True)]
             + ([pop_animator()] if animate else []),
             "children": panel_kids}
    return {"id": obj_id, "name": name, "active": False,
            "components": [fill_parent()], "children": [shade(), panel]}


def pop_animator():
    return {"type": "UIAnimator", "animTime": 0.3, "scaleMode": 0,
            "scaleCurve": [[0, 0.6], [0.18, 1.06], [0.3, 1]],
            "scaleCurve_back": [[0, 1], [0.3, 0.6]]}


def panel_transition():
    """The short settle of a panel that oneScene brings in."""
    return {"type": "UIAnimator", "animTime": 0.16, "scaleMode": 0,
            "scaleCurve": [[0, 0.96], [0.16, 1]]}


def pop(target):
    """The dialog panel's scale pulse, played when it opens."""
    return call(f"{target}_panel", "UIAnimator", "Scale")


def cash_badge(obj_id, name="Cash"):
    return {"name": name,
            "components": [rect((-28, -26), (340, 64), anchor=(1, 1), pivot=(1, 1)),
                           image("menu/panel", "#ffffffe0")],
            "children": [
                {"name": "Coin", "components": [rect((-134, 0), (48, 48)), image("menu/coin")]},
                plain_text("Amount", "$ 0", 30, GOLD, pos=(28, 0), box=(252, 50),
                           alignment="middleRight", obj_id=obj_id,
                           extra=[{"type": "CashText", "prefix": "$ "}]),
            ]}


# --- the stage ------------------------------------------------------------------------------------

def fleet_bus(n):
    """Bus n of the fleet as it stands in the showroom: its model on a turntable, turning."""
    return {"name": f"Bus{n}", "position": [CAROUSEL_STEP * (n - 1), 0, 0],
            "children": [
                {"name": "Turntable", "position": [0, 0.06, 0], "scale": [15, 0.12, 15],
                 "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                                 "materials": ["menu_turntable"]}]},
                {"name": "Ring", "position": [0, 0.02, 0], "scale": [16, 0.04, 16],
                 "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                                 "materials": ["menu_ring"]}]},
                {"name": "Spin", "rotation": [0, 215, 0], "position": [0, 0.12, 0],
                 "components": [{"type": "RotateCar", "degreesPerSecond": 5}],
                 "children": [{"template": f"fleet_bus{n}"}]},
            ]}


def stage():
    lamps = floor_light.lamps()
    return {"name": "Stage",
            "components": [{"type": "SceneRenderSettings", "ambientLight": "#5a6478",
                            "skybox": "SkyEvening"}],
            "children": [
                {"name": "Floor", "position": list(floor_light.FLOOR_CENTRE),
                 "scale": list(floor_light.FLOOR_SIZE),
                 "components": [{"type": "MeshRenderer", "mesh": "box", "materials": ["menu_floor"]}]},
                {"name": "BackWall", "position": [65, 8, 22], "scale": [260, 16, 0.5],
                 "components": [{"type": "MeshRenderer", "mesh": "box", "materials": ["menu_wall"]}]},
                {"name": "Stripe", "position": [65, 5, 21.6], "scale": [260, 0.6, 0.2],
                 "components": [{"type": "MeshRenderer", "mesh": "box", "materials": ["menu_stripe"]}]},
                {"name": "Sun", "rotation": [45, 30, 0],
                 "components": [{"type": "Light", "lightType": "directional", "color": "#fff1dc",
                                 "intensity": 1.0, "shadows": "soft"}]},
                {"name": "Lamps", "children": lamps},
                {"id": "carousel", "name": "Carousel",
                 "children": [fleet_bus(n) for n in range(1, 7)]},
                {"name": "ShowroomCamera", "position": [0, 4.2, -17], "rotation": [9, 0, 0],
                 "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 400}]},
                {"id": "menucam", "name": "MainMenuCamera", "position": [-12, 2.4, -11],
                 "rotation": [4, 46, 0],
                 "components": [{"type": "Camera", "fieldOfView": 48, "farClipPlane": 400,
                                 "depth": 1}]},
            ]}


MATERIALS = {
    # The lamps are baked into the floor (tools/menu/floor_light.py).
    "menu_floor": {"kind": "lit", "color": "#2b3038", "lightMap": floor_light.PATH[len("assets/"):]},
    "menu_wall": {"kind": "lit", "color": "#1d2430"},
    "menu_stripe": {"kind": "lit", "color": "#ffc400"},
    "menu_turntable": {"kind": "lit", "color": "#4a5260"},
    "menu_ring": {"kind": "lit", "color": "#ffb000"},
}


# --- panels ---------------------------------------------------------------------------------------

def main_panel():
    x = 250
    kids = [
        # The full height of any window shape.
        {"name": "Sidebar", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                            "anchorMax": [0, 1], "pivot": [0, 0.5],
                                            "sizeDelta": [520, 0]},
                                           image("menu/shade", "#ffffffc0")]},
        text_obj("Title", "main.title", "BUS LINE", "巴士线路", 84, GOLD, pos=(x, 250),
                 box=(480, 110), anchor=(0, 0.5)),
        text_obj("Subtitle", "main.subtitle", "City & Mountain Driver", "城市与山路驾驶", 28, MUTED,
                 pos=(x, 176), box=(480, 40), anchor=(0, 0.5)),
        button("PlayButton", (x, 80), (380, 110), [panels_call("ModeSelectionClicked")],
               "main.play", "PLAY", "开始游戏", font=46, icon="menu/icon_play", anchor=(0, 0.5),
               obj_id="play", animator=True),
        button("DailyButton", (x, -40), (380, 78), [menu_call("ShowDialogue", None)],
               "main.daily", "Daily reward", "每日奖励", face=GREEN, icon="menu/icon_calendar",
               anchor=(0, 0.5), obj_id="dailyButton", animator=True),
        button("SettingButton", (x - 98, -140), (184, 78),
               [menu_call("SettingButtonClicked"), settings_call("Open"), pop("settings")], "main.settings", "Settings",
               "设置", face=SECONDARY, icon="menu/icon_settings", font=24, anchor=(0, 0.5),
               obj_id="settingButton"),
        button("aboutUsButton", (x + 98, -140), (184, 78),
               [call("menu", "aboutUsScript", "aboutUsButtonClicked"), pop("about")],
               "main.about", "About", "关于", face=SECONDARY, icon="menu/icon_info", font=24,
               anchor=(0, 0.5), obj_id="aboutButton"),
        button("rate", (x - 98, -236), (184, 70),
               [menu_call("ShowDialogue", None), pop("rateDialog")], "main.rate", "Rate us",
               "评价我们", face=SECONDARY, icon="menu/icon_heart", font=24, anchor=(0, 0.5),
               obj_id="rateButton", animator=True),
        button("Privacy", (x + 98, -236), (184, 70), [menu_call("PrivacyPolicyClicked")],
               "main.privacy", "Privacy", "隐私政策", face=SECONDARY, icon="menu/icon_shield",
               font=24, anchor=(0, 0.5)),
        cash_badge("mainCash"),
        {"id": "soundBadge", "name": "Sound",
         "components": [rect((-350, -26), (40, 40), anchor=(1, 1), pivot=(1, 1)),
                        image("menu/icon_sound", GOLD)]},
    ]
    # The ShowDialogue bindings above name their dialogs by id.
    kids[4]["components"][2]["onClick"][0]["arg"] = {"ref": "daily"}
    kids[7]["components"][2]["onClick"][0]["arg"] = {"ref": "rateDialog"}
    # The store channel's own buttons along the bottom edge (each shows if the channel wants it).
    # Exit asks first (the exit dialog's Quit runs the channel's exit).
    kids.append(publisher_panel.publisher_row(
        exit_clicks=[menu_call("ShowDialogue", {"ref": "exitConfirm"}), pop("exitConfirm")]))
    return {"id": "mainPanel", "name": "MainPanel",
            "components": [fill_parent(), panel_transition(),
                           {"type": "NextAnim", "mainMenu": {"ref": "menu", "component": "MainMenuScript"},
                            "chain": ["PlayAnim", "RateAnim"], "interval": 0.12}],
            "children": kids}


def tile_button(name, pos, size, tile, clicks, key, en, zh, obj_id=None):
    return {"id": obj_id or name.lower(), "name": name,
            "components": [rect(pos, size), image("menu/panel", raycast=True),
                           {"type": "Button", "onClick": clicks}],
            "children": [
                {"name": "Picture", "components": [rect((0, 30), (size[0] - 28, (size[0] - 28) * 128 / 208)),
                                                   image(tile)]},
                text_obj("Label", key, en, zh, 32, WHITE, pos=(0, -size[1] / 2 + 44),
                         box=(size[0] - 20, 50)),
            ]}


def mode_panel():
    return {"id": "modePanel", "name": "ModePanel", "active": False,
            "components": [fill_parent(), panel_transition()],
            "children": [
                {"name": "Dim", "components": [fill_parent(), image("menu/shade", "#ffffff90")]},
                heading("mode.heading", "Choose a mode", "选择模式"),
                tile_button("Career", (-210, -10), (380, 330), "menu/mode_career",
                            [panels_call("levelSelection")], "mode.career", "Career", "职业模式"),
                tile_button("FreeDrive", (210, -10), (380, 330), "menu/mode_free",
                            [panels_call("WeatherSelectionClicked")], "mode.free", "Free drive",
                            "自由驾驶", obj_id="freeDrive"),
                text_obj("CareerHint", "mode.career.hint", f"{LEVELS} levels against the clock",
                         f"{LEVELS}个限时关卡", 22, MUTED, pos=(-210, -205), box=(380, 36)),
                text_obj("FreeHint", "mode.free.hint", "No timer, pick your weather",
                         "不限时，自选天气", 22, MUTED, pos=(210, -205), box=(380, 36)),
                back_button([panels_call("previousPanel")], "modeBack"),
                cash_badge("modeCash"),
            ]}


def weather_panel():
    tiles = []
    for i, (op, tile, key, en, zh) in enumerate(WEATHERS):
        x = -465 + i * 310
        tiles.append(tile_button(op, (x, -10), (280, 270), tile, [panels_call(op)], key, en, zh,
                                 obj_id=f"weather{i}"))
    return {"id": "weatherPanel", "name": "WeatherPanel", "active": False,
            "components": [fill_parent(), panel_transition()],
            "children": [{"name": "Dim", "components": [fill_parent(), image("menu/shade", "#ffffff90")]},
                         heading("weather.heading", "Choose the weather", "选择天气")]
            + tiles + [back_button([panels_call("previousPanel")], "weatherBack"),
                       cash_badge("weatherCash")]}


def star_group(n):
    stars = []
    for s in range(3):
        stars.append({"name": f"Star{s + 1}", "active": False,
                      "components": [rect((-26 + 26 * s, 0), (24, 24)), image("menu/icon_star", GOLD)]})
    back = {"name": "Row", "children": [
        {"name": f"Slot{s + 1}", "components": [rect((-26 + 26 * s, 0), (24, 24)),
                                                image("menu/icon_star", DIM)]} for s in range(3)]}
    return {"id": f"stars{n}", "name": "Stars", "components": [rect((0, -24), (90, 26))],
            "children": [back] + stars}


def level_panel():
    buttons = []
    for n in range(1, LEVELS + 1):
        row, column = divmod(n - 1, GRID_COLUMNS)
        x = (column - (GRID_COLUMNS - 1) / 2) * 176
        y = 192 - row * 96
        kids = [plain_text("Number", str(n), 34, WHITE, pos=(0, 8), box=(120, 44))]
        if n <= STAR_ROWS:
            kids.append(star_group(n))
        kids.append({"id": f"lock{n}", "name": "Lock",
                     "components": [fill_parent(4), image("menu/shade", "#ffffffd8", raycast=True),
                                    {"type": "PointerHooks"}],
                     "children": [{"name": "Padlock", "components": [rect((0, 0), (44, 44)),
                                                                     image("ui/lock")]}]})
        buttons.append({"id": f"level{n}", "name": f"Level{n}",
                        "components": [rect((x, y), (150, 86)), image(SECONDARY, raycast=True),
                                       {"type": "Button", "onClick": [
                                           call("levelPanel", "LevelSelectionScript",
                                                "LevelButtonClicked", n)]}],
                        "children": kids})
    script = {"type": "LevelSelectionScript",
              "Locks": [{"ref": f"lock{n}"} for n in range(1, LEVELS + 1)],
              "buttonClickSound": {"ref": "click"}, "MM": {"ref": "music"},
              "changeScene": {"ref": "menu", "component": "oneScene"},
              "unlockbutton": {"ref": "unlockLevels"}}
    stars = {"type": "LevelSelectionStarScript",
             "starGroups": [{"ref": f"stars{n}"} for n in range(1, STAR_ROWS + 1)]}
    return {"id": "levelPanel", "name": "LevelPanel", "active": False,
            "components": [fill_parent(), script, stars, panel_transition()],
            "children": [
                {"name": "Dim", "components": [fill_parent(), image("menu/shade", "#ffffffb0")]},
                heading("level.heading", "Choose a level", "选择关卡"),
                {"name": "Grid", "components": [rect((0, 5), (900, 480))], "children": buttons},
                back_button([panels_call("previousPanel")], "levelBack"),
                button("UnlockAll", (-36, 30), (330, 76),
                       [call("levelPanel", "LevelSelectionScript", "unlockAllLevels")],
                       "level.unlockall", "Unlock all levels", "解锁全部关卡", face=GREEN,
                       icon="menu/icon_video", font=24, anchor=(1, 0), pivot=(1, 0),
                       obj_id="unlockLevels", extra=[ADVERT_OFFER]),
                cash_badge("levelCash"),
            ]}


def stats_panel(n, name_en, name_zh, price, speed, seats, handling):
    bars = "●" * handling + "○" * (5 - handling)
    return {"id": f"stats{n}", "name": f"Stats{n}", "active": n == 1,
            "components": [rect((-36, -110), (360, 220), anchor=(1, 1), pivot=(1, 1)),
                           image("menu/panel", "#ffffffe8")],
            "children": [
                text_obj("Name", f"bus.{n}.name", name_en, name_zh, 34, GOLD, pos=(0, 70),
                         box=(320, 50)),
                text_obj("SpeedLabel", "bus.stat.speed", "Top speed", "最高速度", 24, MUTED,
                         pos=(-70, 24), box=(170, 36), alignment="middleLeft"),
                plain_text("Speed", f"{speed} km/h", 24, WHITE, pos=(90, 24), box=(130, 36),
                           alignment="middleRight"),
                text_obj("SeatsLabel", "bus.stat.seats", "Seats", "座位", 24, MUTED,
                         pos=(-70, -20), box=(170, 36), alignment="middleLeft"),
                plain_text("Seats", str(seats), 24, WHITE, pos=(90, -20), box=(130, 36),
                           alignment="middleRight"),
                text_obj("HandlingLabel", "bus.stat.handling", "Handling", "操控", 24, MUTED,
                         pos=(-70, -64), box=(170, 36), alignment="middleLeft"),
                plain_text("Handling", bars, 22, GOLD, pos=(90, -64), box=(130, 36),
                           alignment="middleRight"),
            ]}


def bus_panel():
    stats = [stats_panel(i + 1, b[1], b[2], b[3], b[4], b[5], b[6]) for i, b in enumerate(BUSES)]
    taxi = {"type": "TaxiSelectionScript",
            "buses": {"ref": "carousel"},
            "leftButton": {"ref": "navLeft", "component": "Image"},
            "rightButton": {"ref": "navRight", "component": "Image"},
            "Stats": [{"ref": f"stats{n}"} for n in range(1, 7)],
            "cost": [b[3] for b in BUSES],
            "XPText": {"ref": "busCash", "component": "Text"},
            "costText": {"ref": "price", "component": "Text"},
            "lockedImg": {"ref": "locked"},
            "SelectButton": {"ref": "select"},
            "unlockAllButton": {"ref": "unlockBuses", "component": "Button"},
            "notEnoughcashDialogue": {"ref": "noCash"},
            "loading": {"ref": "loading"},
            "buttonClickSound": {"ref": "click"},
            "slidersound": {"ref": "slider"},
            "MM": {"ref": "music"},
            "oneSceneHandler": {"ref": "menu", "component": "oneScene"},
            "addonNote": {"ref": "addonNote", "component": "Text"}}

    def taxi_call(op):
        return call("busPanel", "TaxiSelectionScript", op)

    locked = {"id": "locked", "name": "Locked",
              "components": [rect((0, -178), (440, 150), anchor=(0.5, 0.5)),
                             image("menu/panel", "#ffffffe8")],
              "children": [
                  {"name": "Padlock", "components": [rect((-160, 16), (64, 64)), image("ui/lock")]},
                  plain_text("Price", "", 38, GOLD, pos=(40, 36), box=(280, 50), obj_id="price"),
                  button("Buy", (40, -28), (260, 70), [taxi_call("BuyButtonClicked")], "bus.buy",
                         "Buy", "购买", icon="menu/icon_cart", font=30, obj_id="buy"),
              ]}
    no_cash = {"id": "noCash", "name": "NotEnoughCash", "active": False,
               "components": [rect((0, -178), (560, 90)), image("menu/panel", "#ffffffff"),
                              {"type": "NotEnoughCash"}],
               "children": [text_obj("Message", "bus.nocash", "You don't have enough cash",
                                     "你没有足够的现金", 30, "#ff6a50", box=(520, 70))]}
    return {"id": "busPanel", "name": "BusPanel", "active": False,
            "components": [fill_parent(), taxi, panel_transition()],
            "children": [
                heading("bus.heading", "Choose your bus", "选择巴士"),
                round_button("Left", (-420, -20), "menu/icon_left",
                             [taxi_call("LeftNavButton_OnClick")], size=96,
                             obj_id="navLeft"),
                round_button("Right", (420, -20), "menu/icon_right",
                             [taxi_call("RightNavButton_OnClick")], size=96,
                             obj_id="navRight"),
            ] + stats + [
                locked,
                button("Selectbutton", (-36, 30), (300, 96), [taxi_call("SelectButtonClicked")],
                       "bus.drive", "DRIVE", "出发", face=GREEN, icon="menu/icon_play", font=40,
                       anchor=(1, 0), pivot=(1, 0), obj_id="select", colour=WHITE),
                button("EarnCash", (36, 30), (300, 76), [taxi_call("VideoButtonClicked")],
                       "bus.earn", f"+{ADVERT_CASH:,} cash", f"+{ADVERT_CASH:,} 现金", face=SECONDARY,
                       icon="menu/icon_video", font=26, anchor=(0, 0), pivot=(0, 0),
                       extra=[ADVERT_OFFER]),
                button("UnlockAll", (36, 116), (300, 76), [taxi_call("unlockAllBuses")],
                       "bus.unlockall", "Unlock all buses", "解锁全部巴士", face=SECONDARY,
                       icon="menu/icon_video", font=24, anchor=(0, 0), pivot=(0, 0),
                       obj_id="unlockBuses", extra=[ADVERT_OFFER]),
                back_button([panels_call("previousPanel")], "busBack"),
                cash_badge("busCash"),
                # How many add-on buses were skipped (the showroom writes it; empty for none),
                # on one line under the buttons.
                {"id": "addonNote", "name": "AddonNote",
                 "components": [rect((0, 2), (560, 26), anchor=(0.5, 0), pivot=(0.5, 0)),
                                {"type": "Text", "text": "", "fontSize": 18,
                                 "alignment": "middleCenter", "color": MUTED,
                                 "raycastTarget": False}]},
                no_cash,
            ]}


# --- dialogs --------------------------------------------------------------------------------------

# The bindable actions, in the order of the settings dialog's rows, with their labels: the gameplay
# scene's controls take their keys from the same table (tools/key_bindings.py).
ACTIONS = [(action, key_bindings.stored(action), en, zh)
           for action, _keys, en, zh in key_bindings.ACTIONS]
QUALITIES = [("Low", "Low", "低"), ("Medium", "Medium", "中"), ("High", "High", "高")]
SETTINGS_SIZE = (1180, 680)   # the dialog's panel; its pages place their rows from its centre


def settings_call(op, arg=None):
    return call("menu", "SettingsMenu", op, arg)


def switch_row(name, y, key, en, zh, on_id, off_id, op, icon_on, icon_off, slider_id):
    """A sound group's row: its name, the on/off switch, the volume slider and its percentage."""
    return {"name": name, "components": [rect((0, y), (1080, 90))],
            "children": [
                text_obj("Label", key, en, zh, 30, WHITE, pos=(-420, 0), box=(220, 60),
                         alignment="middleLeft"),
                button("Switch", (-200, 0), (190, 74), [menu_call(op)], face=SECONDARY,
                       children=[
                           {"id": on_id, "name": "On", "components": [fill_parent()],
                            "children": [{"name": "Icon", "components": [rect((-50, 2), (44, 44)),
                                                                         image(icon_on, GOLD)]},
                                         text_obj("State", "common.on", "ON", "开", 28, GOLD,
                                                  pos=(22, 3), box=(90, 50))]},
                           {"id": off_id, "name": "Off", "active": False,
                            "components": [fill_parent()],
                            "children": [{"name": "Icon", "components": [rect((-50, 2), (44, 44)),
                                                                         image(icon_off, MUTED)]},
                                         text_obj("State", "common.off", "OFF", "关", 28, MUTED,
                                                  pos=(22, 3), box=(90, 50))]},
                       ]),
                text_obj("VolumeLabel", "settings.volume", "Volume", "音量", 24, MUTED,
                         pos=(-10, 0), box=(140, 50), alignment="middleRight"),
                slider(slider_id, (230, 0), 300),
                plain_text("Value", "100%", 26, GOLD, pos=(450, 0), box=(110, 50),
                           obj_id=f"{slider_id}Value"),
            ]}


def slider(obj_id, pos, width, step=0.1, lo=0.0, hi=1.0):
    """A draggable slider: the groove takes the pointer, the fill and the knob show the value.
    A Button beside it lets the keyboard focus reach it (left and right then move it)."""
    return {"id": obj_id, "name": "Slider",
            "components": [rect(pos, (width, 44)), image(None, "#ffffff00", raycast=True),
                           {"type": "Button", "onClick": []},
                           {"type": "Slider", "minValue": lo, "maxValue": hi, "value": hi,
                            "step": step,
                            "fill": {"ref": f"{obj_id}Fill", "component": "Image"},
                            "handle": {"ref": f"{obj_id}Knob", "component": "RectTransform"}}],
            "children": [
                {"name": "Track", "components": [rect((0, 0), (width, 22)),
                                                 image("menu/slider_track")]},
                {"id": f"{obj_id}Fill", "name": "Fill",
                 "components": [rect((0, 0), (width, 22)),
                                {"type": "Image", "sprite": "menu/slider_fill", "imageType": "filled",
                                 "fillMethod": "horizontal", "raycastTarget": False}]},
                {"id": f"{obj_id}Knob", "name": "Knob",
                 "components": [rect((0, 0), (44, 44)), image("menu/knob")]},
            ]}


def setting_row(name, y, key, en, zh, value_id, value_key, value_en, value_zh, clicks,
                prev=None, localized_value=True, height=80):
    """A row with a name and a value between arrows (or one button that changes it). A row less
    than 80 high has its controls and texts shrunk to match."""
    k = min(1.0, height / 80)
    control = round(64 * k)
    kids = [text_obj("Label", key, en, zh, round(30 * k), WHITE, pos=(-330, 0),
                     box=(320, round(60 * k)), alignment="middleLeft")]
    if localized_value:
        value = text_obj("Value", value_key, value_en, value_zh, round(28 * k), GOLD,
                         box=(260, round(50 * k)), obj_id=value_id)
    else:
        value = plain_text("Value", value_en, round(28 * k), GOLD, box=(260, round(50 * k)),
                           obj_id=value_id)
    if prev:
        kids += [round_button("Previous", (40, 0), "menu/icon_left", prev, size=control),
                 {"name": "Plate", "components": [rect((200, 0), (250, round(60 * k))),
                                                  image("menu/key_cell")],
                  "children": [value]},
                 round_button("Next", (360, 0), "menu/icon_right", clicks, size=control)]
    else:
        kids.append(button("Change", (200, 0), (250, control), clicks, face=SECONDARY,
                           children=[value]))
    return {"name": name, "components": [rect((0, y), (900, height))], "children": kids}


def tabs():
    # In the order shown, each with its page's index (the controller page came last).
    names = [(0, "Audio", "settings.tab.audio", "Audio", "音频", "menu/icon_sound"),
             (1, "Display", "settings.tab.display", "Display", "画面", "menu/icon_star"),
             (2, "Controls", "settings.tab.controls", "Controls", "操控", "menu/icon_play"),
             (4, "Controller", "settings.tab.controller", "Controller", "手柄", "menu/icon_settings"),
             (3, "Language", "settings.tab.language", "Language", "语言", "menu/icon_globe")]
    kids = []
    for at, (i, name, key, en, zh, icon) in enumerate(names):
        mark = {"id": f"settingsTab{i}", "name": "Selected", "active": i == 0,
                "components": [rect((0, -39), (180, 7)), image("menu/tab_mark")]}
        kids.append(button(name, (-428 + 214 * at, 0), (200, 64), [settings_call("ShowPage", i)],
                           key, en, zh, face=SECONDARY, icon=icon, font=26, children=[mark]))
    return {"name": "Tabs", "components": [rect((0, 212), (1080, 70))], "children": kids}


def page(obj_id, name, kids, active=False):
    o = {"id": obj_id, "name": name, "components": [rect((0, 0), SETTINGS_SIZE)], "children": kids}
    if not active:
        o["active"] = False
    return o


def audio_page():
    return page("settingsAudio", "Audio", [
        switch_row("Music", 70, "settings.music", "Music", "音乐", "musicOn", "musicOff",
                   "musicFunction", "menu/icon_music", "menu/icon_mute", "musicSlider"),
        switch_row("Sound", -40, "settings.sound", "Sound", "音效", "soundOn", "soundOff",
                   "SoundFunction", "menu/icon_sound", "menu/icon_mute", "soundSlider"),
        text_obj("Hint", "settings.audio.hint", "Drag a slider, or focus it and press left or right.",
                 "拖动滑块，或选中后按左右键调节。", 22, MUTED, pos=(0, -150), box=(900, 40)),
    ], active=True)


FRAME_CAPS = [("30", "30 FPS", "30 帧"), ("60", "60 FPS", "60 帧"), ("120", "120 FPS", "120 帧"),
              ("display", "Display", "跟随显示器"), ("unlimited", "Unlimited", "不限")]
ON_SCREEN_CONTROLS = [("Auto", "Auto", "自动"), ("Always", "Always", "总是"),
                      ("Never", "Never", "从不")]


def display_page():
    q_en = dict((n, en) for n, en, _ in QUALITIES)
    for n, en, zh in QUALITIES:
        record(f"settings.quality.{n}", en, zh)
    for n, en, zh in FRAME_CAPS:
        record(f"settings.framecap.{n}", en, zh)
    for n, en, zh in ON_SCREEN_CONTROLS:
        record(f"settings.onscreen.{n}", en, zh)
    # Seven rows from under the tabs to the hints at the foot of the panel.
    h, step, top = 56, 62, 140
    y = [top - step * i for i in range(7)]
    return page("settingsDisplay", "Display", [
        setting_row("Fullscreen", y[0], "settings.fullscreen", "Fullscreen", "全屏",
                    "fullscreenValue", "common.off", "OFF", "关",
                    [settings_call("ToggleFullscreen")], height=h),
        setting_row("Resolution", y[1], "settings.resolution", "Window size", "窗口大小",
                    "resolutionValue", None, "1280 × 720", None, [settings_call("NextResolution")],
                    prev=[settings_call("PreviousResolution")], localized_value=False, height=h),
        setting_row("Quality", y[2], "settings.quality", "Quality", "画质", "qualityValue",
                    "settings.quality.High", q_en["High"], "高", [settings_call("NextQuality")],
                    prev=[settings_call("PreviousQuality")], height=h),
        setting_row("VSync", y[3], "settings.vsync", "Vertical sync", "垂直同步", "vsyncValue",
                    "common.on", "ON", "开", [settings_call("ToggleVSync")], height=h),
        setting_row("FrameCap", y[4], "settings.framecap", "Frame cap", "帧率上限",
                    "frameCapValue", "settings.framecap.display", "Display", "跟随显示器",
                    [settings_call("NextFrameCap")], prev=[settings_call("PreviousFrameCap")],
                    height=h),
        setting_row("FrameRate", y[5], "settings.framerate", "Frame rate", "显示帧率",
                    "frameRateValue", "common.off", "OFF", "关", [settings_call("ToggleFrameRate")],
                    height=h),
        setting_row("OnScreenControls", y[6], "settings.onscreen", "On-screen controls",
                    "屏幕按键", "onScreenControlsValue", "settings.onscreen.Auto", "Auto", "自动",
                    [settings_call("NextOnScreenControls")], height=h),
        text_obj("Hint", "settings.display.hint",
                 "F11 or Alt+Enter also switches fullscreen. Lower quality runs faster.",
                 "F11 或 Alt+Enter 也可切换全屏。画质越低，运行越流畅。", 20, MUTED, pos=(0, -282),
                 box=(1000, 30)),
        text_obj("ControlsHint", "settings.onscreen.hint",
                 "On-screen controls: the pedals, steering and gear buttons of a level. "
                 "Auto shows them after a touch.",
                 "屏幕按键：关卡中的踏板、方向和挡位按钮。自动：触摸屏幕后显示。", 20, MUTED,
                 pos=(0, -314), box=(1000, 30)),
    ])


def key_row(i, action, en, zh, x, y):
    def cell(name, width, pos, op, obj_id):
        return {"name": name,
                "components": [rect(pos, (width, 38)), image("menu/key_cell", raycast=True),
                               {"type": "Button", "onClick": [settings_call(op, i)]}],
                "children": [plain_text("Key", "", 18, WHITE, box=(width - 12, 34),
                                        obj_id=obj_id)]}
    return {"name": action, "components": [rect((x, y), (540, 38))],
            "children": [
                text_obj("Label", f"settings.action.{action}", en, zh, 21, WHITE, pos=(-170, 0),
                         box=(200, 36), alignment="middleLeft"),
                cell("Keyboard", 170, (25, 0), "RebindKey", f"keyText{i}"),
                cell("Controller", 140, (190, 0), "RebindPad", f"padText{i}"),
            ]}


def controls_page():
    per_column = (len(ACTIONS) + 1) // 2
    rows = []
    for i, (action, _keys, en, zh) in enumerate(ACTIONS):
        column, row = divmod(i, per_column)
        rows.append(key_row(i, action, en, zh, -280 + 560 * column, 66 - 38 * row))
    headers = []
    for column in range(2):
        x = -280 + 560 * column
        headers += [text_obj(f"ActionHeader{column}", "settings.header.action", "Action", "动作",
                             20, MUTED, pos=(x - 170, 102), box=(200, 30), alignment="middleLeft"),
                    text_obj(f"KeyHeader{column}", "settings.header.key", "Keyboard", "键盘", 20,
                             MUTED, pos=(x + 25, 102), box=(170, 30)),
                    text_obj(f"PadHeader{column}", "settings.header.pad", "Controller", "手柄", 20,
                             MUTED, pos=(x + 190, 102), box=(140, 30))]
    record("settings.scheme.buttons", "Buttons", "按钮")
    record("settings.scheme.wheel", "Wheel", "方向盘")
    top = {"name": "Steering", "components": [rect((-280, 144), (540, 52))],
           "children": [
               text_obj("Label", "settings.scheme", "Steering", "转向方式", 24, WHITE,
                        pos=(-170, 0), box=(200, 50), alignment="middleLeft"),
               button("Change", (105, 0), (310, 52), [settings_call("NextScheme")],
                      face=SECONDARY,
                      children=[text_obj("Value", "settings.scheme.buttons", "Buttons", "按钮", 24,
                                         GOLD, box=(280, 44), obj_id="schemeValue")])]}
    dead = {"name": "DeadZone", "components": [rect((280, 144), (540, 52))],
            "children": [
                text_obj("Label", "settings.deadzone", "Stick dead zone", "摇杆死区", 24, WHITE,
                         pos=(-170, 0), box=(200, 50), alignment="middleLeft"),
                slider("deadZoneSlider", (85, 0), 200, step=0.05, lo=0.0, hi=0.9),
                plain_text("Value", "19%", 24, GOLD, pos=(225, 0), box=(80, 46),
                           obj_id="deadZoneSliderValue"),
            ]}
    reset = button("ResetKeys", (-400, -292), (300, 48), [settings_call("ResetBindings")],
                   "settings.reset", "Reset all keys", "恢复默认按键", face=PRIMARY, font=22)
    hint = text_obj("Hint", "settings.controls.hint",
                    "Click a key, then press the new one. Escape cancels.",
                    "点击按键后按下新的按键，Esc 取消。", 20, MUTED, pos=(160, -292), box=(700, 40))
    return page("settingsControls", "Controls", [top, dead] + headers + rows + [reset, hint])


def language_page():
    def choice(name, x, code, text, mark_id):
        # Each language is named in its own words, whichever language is shown.
        return button(name, (x, -20), (300, 90), [settings_call("SetLanguage", code)],
                      face=SECONDARY, font=34,
                      children=[text_obj("Name", f"settings.language.{code}", text, text, 34, WHITE,
                                         box=(260, 70)),
                                {"id": mark_id, "name": "Selected", "active": False,
                                 "components": [rect((0, -56), (220, 8)), image("menu/tab_mark")]}])
    return page("settingsLanguage", "Language", [
        text_obj("Prompt", "settings.language.prompt", "Choose the game's language",
                 "选择游戏语言", 28, WHITE, pos=(0, 100), box=(800, 50)),
        choice("Chinese", -180, "zh", "中文", "languageZh"),
        choice("English", 180, "en", "English", "languageEn"),
    ])


# The driving inputs a controller axis can be bound to, in the order of the controller page's rows.
AXIS_ROLES = [("Steer", "settings.axis.steer", "Steering", "转向"),
              ("Accel", "settings.axis.accel", "Accelerator", "油门"),
              ("Brake", "settings.axis.brake", "Brake", "刹车")]


def controller_page():
    """Steering, accelerator and brake, each bound to a controller axis with its own dead zone,
    inversion and (for the pedals) travel; vibration on or off."""
    record("settings.axis.half", "Half", "半程")
    record("settings.axis.full", "Full", "全程")

    def toggle(name, x, op, i, value_key, en, zh, obj_id):
        return button(name, (x, 0), (100, 56), [settings_call(op, i)], face=SECONDARY,
                      children=[text_obj("Value", value_key, en, zh, 22, GOLD, box=(90, 44),
                                         obj_id=obj_id)])

    def axis_row(i, key, en, zh, y):
        kids = [
            text_obj("Label", key, en, zh, 26, WHITE, pos=(-430, 0), box=(200, 56),
                     alignment="middleLeft"),
            button("Bind", (-200, 0), (220, 60), [settings_call("BindAxis", i)], face=SECONDARY,
                   children=[plain_text("Axis", "—", 24, GOLD, box=(200, 50),
                                        obj_id=f"axisSource{i}")]),
            {"name": "Live", "components": [rect((-20, 0), (120, 20)), image("menu/slider_track")],
             "children": [{"id": f"axisBar{i}", "name": "Fill",
                           "components": [fill_parent(),
                                          {"type": "Image", "sprite": "menu/slider_fill",
                                           "imageType": "filled", "fillMethod": "horizontal",
                                           "fillAmount": 0.5 if i == 0 else 0.0,
                                           "raycastTarget": False}]}]},
            slider(f"axisDead{i}", (150, 0), 170, step=0.05, lo=0.0, hi=0.9),
            plain_text("DeadZone", "5%", 22, GOLD, pos=(275, 0), box=(70, 44),
                       obj_id=f"axisDead{i}Value"),
            toggle("Invert", 370, "ToggleAxisInvert", i, "common.off", "OFF", "关",
                   f"axisInvert{i}"),
        ]
        if i > 0:
            kids.append(toggle("Range", 480, "ToggleAxisRange", i, "settings.axis.half", "Half",
                               "半程", f"axisRange{i}"))
        return {"name": AXIS_ROLES[i][0], "components": [rect((0, y), (1080, 64))],
                "children": kids}

    headers = [text_obj(f"{name}Header", f"settings.axis.header.{name.lower()}", en, zh, 20,
                        MUTED, pos=(x, 140), box=(w, 30))
               for name, en, zh, x, w in [("Axis", "Axis", "轴", -200, 220),
                                          ("Live", "Live", "实时", -20, 120),
                                          ("DeadZone", "Dead zone", "死区", 185, 240),
                                          ("Invert", "Invert", "反向", 370, 100),
                                          ("Range", "Pedal travel", "踏板行程", 480, 120)]]
    rows = [axis_row(i, key, en, zh, 85 - 80 * i) for i, (_n, key, en, zh) in enumerate(AXIS_ROLES)]
    vibration = {"name": "Vibration", "components": [rect((0, -160), (1080, 64))],
                 "children": [
                     text_obj("Label", "settings.vibration", "Vibration", "振动", 26, WHITE,
                              pos=(-430, 0), box=(200, 56), alignment="middleLeft"),
                     button("Switch", (-200, 0), (220, 60), [settings_call("ToggleVibration")],
                            face=SECONDARY,
                            children=[text_obj("Value", "common.on", "ON", "开", 24, GOLD,
                                               box=(200, 50), obj_id="vibrationValue")]),
                     text_obj("Hint", "settings.vibration.hint", "The pad rumbles on a knock or a hazard, if it can",
                              "撞击或遇险时手柄振动（如支持）", 20, MUTED, pos=(230, 0), box=(560, 40),
                              alignment="middleLeft"),
                 ]}
    files = text_obj("Mappings", "settings.axis.mappings",
                     "Your own controller mappings: ~/.config/busline/gamecontrollerdb.txt",
                     "自定义手柄映射：~/.config/busline/gamecontrollerdb.txt", 18, MUTED,
                     pos=(0, -230), box=(1000, 34))
    reset = button("ResetAxes", (-400, -292), (300, 48), [settings_call("ResetAxes")],
                   "settings.axis.reset", "Reset axes", "恢复默认轴设置", face=PRIMARY, font=22)
    hint = text_obj("Hint", "settings.axis.hint",
                    "Click an axis, then move the one you want. Escape cancels.",
                    "点击轴后移动要用的轴，Esc 取消。", 20, MUTED, pos=(160, -292), box=(700, 40))
    return page("settingsController", "Controller", headers + rows + [vibration, files, reset, hint])


def capture_panel(obj_id, name, prompt, subject):
    """Over the dialog while a key or an axis is awaited: `prompt` (key, English, Chinese) and the
    text naming what is being bound, `subject`; Escape or Cancel gives up."""
    return {"id": obj_id, "name": name, "active": False,
            "components": [fill_parent()],
            "children": [
                shade(),
                {"name": "Panel", "components": [rect((0, 0), (620, 280)),
                                                 image("menu/panel", raycast=True)],
                 "children": [
                     text_obj("Prompt", *prompt, 28, WHITE, pos=(0, 80), box=(560, 44)),
                     subject,
                     text_obj("Hint", "settings.capture.hint", "Escape cancels", "按 Esc 取消", 22,
                              MUTED, pos=(0, -30), box=(560, 36)),
                     button("Cancel", (0, -90), (240, 64), [settings_call("CancelRebind")],
                            "common.cancel", "Cancel", "取消", face=SECONDARY, font=26),
                 ]}]}


def axis_capture():
    """Over the dialog while an axis is awaited."""
    return capture_panel(
        "axisCapture", "AxisCapture",
        ("settings.axis.prompt", "Move the axis for", "请移动要用于此项的轴："),
        text_obj("Role", AXIS_ROLES[0][1], AXIS_ROLES[0][2], AXIS_ROLES[0][3], 36, GOLD,
                 pos=(0, 26), box=(560, 54), obj_id="axisCaptureRole"))


def key_capture():
    """Over the dialog while a key is awaited, and the question when the key is taken."""
    capture = capture_panel(
        "keyCapture", "KeyCapture",
        ("settings.capture.prompt", "Press the new key for", "请按下新的按键："),
        text_obj("Action", "settings.action.Accelerate", ACTIONS[0][2], ACTIONS[0][3], 36, GOLD,
                 pos=(0, 26), box=(560, 54), obj_id="captureAction"))
    conflict = {"id": "keyConflict", "name": "KeyConflict", "active": False,
                "components": [fill_parent()],
                "children": [
                    shade(),
                    {"name": "Panel", "components": [rect((0, 0), (660, 300)),
                                                     image("menu/panel", raycast=True)],
                     "children": [
                         plain_text("Key", "", 36, GOLD, pos=(0, 90), box=(560, 50),
                                    obj_id="conflictKey"),
                         text_obj("Message", "settings.conflict", "This key already drives",
                                  "该按键已用于", 26, WHITE, pos=(0, 40), box=(600, 40)),
                         text_obj("Action", "settings.action.Brake", ACTIONS[1][2], ACTIONS[1][3],
                                  30, GOLD, pos=(0, -2), box=(600, 44), obj_id="conflictAction"),
                         button("TakeOver", (-140, -90), (250, 66), [settings_call("TakeOver")],
                                "settings.takeover", "Use it here", "改用于此", face=PRIMARY,
                                font=24),
                         button("Cancel", (140, -90), (250, 66), [settings_call("CancelRebind")],
                                "common.cancel", "Cancel", "取消", face=SECONDARY, font=24,
                                obj_id="conflictCancel"),
                     ]}]}
    return [capture, conflict]


def settings_menu_component():
    return {"type": "SettingsMenu",
            "pages": [{"ref": r} for r in ("settingsAudio", "settingsDisplay", "settingsControls",
                                             "settingsLanguage", "settingsController")],
            "tabMarks": [{"ref": f"settingsTab{i}"} for i in range(5)],
            "buttonClickSound": {"ref": "click"},
            "focus": {"ref": "menu", "component": "MenuFocus"},
            "musicVolume": {"ref": "musicSlider", "component": "Slider"},
            "soundVolume": {"ref": "soundSlider", "component": "Slider"},
            "padDeadZone": {"ref": "deadZoneSlider", "component": "Slider"},
            "musicVolumeText": {"ref": "musicSliderValue", "component": "Text"},
            "soundVolumeText": {"ref": "soundSliderValue", "component": "Text"},
            "padDeadZoneText": {"ref": "deadZoneSliderValue", "component": "Text"},
            "fullscreenText": {"ref": "fullscreenValue", "component": "Text"},
            "resolutionText": {"ref": "resolutionValue", "component": "Text"},
            "qualityText": {"ref": "qualityValue", "component": "Text"},
            "schemeText": {"ref": "schemeValue", "component": "Text"},
            "vsyncText": {"ref": "vsyncValue", "component": "Text"},
            "frameCapText": {"ref": "frameCapValue", "component": "Text"},
            "frameRateText": {"ref": "frameRateValue", "component": "Text"},
            "onScreenControlsText": {"ref": "onScreenControlsValue", "component": "Text"},
            "languageMarks": [{"ref": "languageZh"}, {"ref": "languageEn"}],
            "actions": [a for a, _k, _en, _zh in ACTIONS],
            "actionKeys": [k for _a, k, _en, _zh in ACTIONS],
            "keyTexts": [{"ref": f"keyText{i}", "component": "Text"} for i in range(len(ACTIONS))],
            "padTexts": [{"ref": f"padText{i}", "component": "Text"} for i in range(len(ACTIONS))],
            "captureDialog": {"ref": "keyCapture"},
            "captureAction": {"ref": "captureAction", "component": "Text"},
            "conflictDialog": {"ref": "keyConflict"},
            "conflictKey": {"ref": "conflictKey", "component": "Text"},
            "conflictAction": {"ref": "conflictAction", "component": "Text"},
            "axisTexts": [{"ref": f"axisSource{i}", "component": "Text"} for i in range(3)],
            "axisBars": [{"ref": f"axisBar{i}", "component": "Image"} for i in range(3)],
            "axisDeadZones": [{"ref": f"axisDead{i}", "component": "Slider"} for i in range(3)],
            "axisDeadZoneTexts": [{"ref": f"axisDead{i}Value", "component": "Text"}
                                  for i in range(3)],
            "axisInvertTexts": [{"ref": f"axisInvert{i}", "component": "Text"} for i in range(3)],
            "axisRangeTexts": [{"ref": f"axisRange{i}", "component": "Text"} for i in (1, 2)],
            "vibrationText": {"ref": "vibrationValue", "component": "Text"},
            "axisCaptureDialog": {"ref": "axisCapture"},
            "axisCaptureRole": {"ref": "axisCaptureRole", "component": "Text"}}


def settings_dialog():
    for action, _keys, en, zh in ACTIONS:
        record(f"settings.action.{action}", en, zh)
    body = [tabs(), audio_page(), display_page(), controls_page(), language_page(),
            controller_page()]
    d = dialog("settings", "SettingsDialog", SETTINGS_SIZE, "settings.title", "Settings", "设置",
               body, close=[menu_call("HideDialogue", {"ref": "settings"})])
    d["children"] += key_capture() + [axis_capture()]
    return d


def rate_dialog():
    body = [
        {"name": "RateLogo", "components": [rect((0, 70), (90, 90)), image("menu/icon_heart", "#ff5a6e"),
                                            {"type": "Animator", "controller": "menu_pop"}]},
        text_obj("Message", "rate.message", "Enjoying the ride? Rate us!",
                 "喜欢这款游戏吗？给我们评分吧！", 28, WHITE, pos=(0, -4), box=(520, 50)),
        button("RateButton", (-130, -80), (240, 70), [menu_call("RatebuttonClicked")],
               "rate.rate", "Rate now", "立即评分", font=26, animator=True),
        button("FeedBackButton", (130, -80), (240, 70), [menu_call("SendFeedbackClicked")],
               "rate.feedback", "Feedback", "反馈", face=SECONDARY, font=26, animator=True),
        button("NotnowButton", (-130, -160), (240, 62), [menu_call("NotNowButtonClicked")],
               "rate.notnow", "Not now", "以后再说", face=SECONDARY, font=24, obj_id="rateNotNow",
               animator=True),
        button("NeverButton", (130, -160), (240, 62), [menu_call("neverButtonClicked")],
               "rate.never", "Never", "不再提示", face=SECONDARY, font=24),
    ]
    d = dialog("rateDialog", "RateDialog", (600, 440), "rate.title", "Rate us", "评价我们", body)
    d["components"].append({"type": "NextAnim", "chain": ["LogoAnim", "LikeButtonAnim",
                                                          "FeedbackButtonAnim", "NotNowButtonAnim"],
                            "interval": 0.1})
    return d


def about_dialog():
    def about(op):
        return call("menu", "aboutUsScript", op)
    links = [("Facebook", "facebookButtonClicked", "about.facebook", "Facebook", "Facebook"),
             ("Twitter", "twitterButtonClicked", "about.twitter", "Twitter", "Twitter"),
             ("Community", "gPlusButtonClicked", "about.community", "Community", "社区"),
             ("YouTube", "youtubeButtonClicked", "about.youtube", "YouTube", "YouTube")]
    body = [text_obj("Credits", "about.credits", "Made with care by the busline team.",
                     "巴士线路团队用心制作。", 24, MUTED, pos=(0, 120), box=(640, 40))]
    for i, (name, op, key, en, zh) in enumerate(links):
        x = -240 + (i % 2) * 240
        y = 50 - (i // 2) * 80
        body.append(button(name, (x + 120, y), (220, 66), [about(op)], key, en, zh,
                           face=SECONDARY, icon="menu/icon_globe", font=22))
    body.append(text_obj("GamesTitle", "about.games", "More of our games", "更多游戏", 26, GOLD,
                         pos=(0, -90), box=(600, 40)))
    names = [("about.game1", "Truck Hill", "卡车山"), ("about.game2", "Taxi Town", "出租车小镇"),
             ("about.game3", "Tram Line", "电车线路"), ("about.game4", "Ferry Run", "渡轮航线")]
    for i, (key, en, zh) in enumerate(names):
        body.append(button(f"Game{i + 1}", (-240 + 160 * i, -150), (150, 62),
                           [about(f"game{i + 1}Clicked")], key, en, zh, face=PRIMARY, font=20))
    body.append(button("More", (0, -224), (240, 60), [about("moreButtonClicked")], "about.more",
                       "All games", "全部游戏", face=GREEN, font=22, colour=WHITE))
    return dialog("about", "AboutDialog", (720, 560), "about.title", "About", "关于", body,
                  close=[about("crossButtonClicked")])


def offer_dialog(obj_id, name, key, en, zh, msg, accept, cross):
    body = [{"name": "Badge", "components": [rect((0, 40), (90, 90)), image("menu/icon_video", GOLD)]},
            text_obj("Message", f"{key}.message", msg[0], msg[1], 26, WHITE, pos=(0, -30),
                     box=(520, 70)),
            button("Watch", (0, -110), (320, 76), [accept], f"{key}.watch", "Watch an advert",
                   "观看广告", face=GREEN, icon="menu/icon_video", font=26, colour=WHITE)]
    return dialog(obj_id, name, (580, 380), f"{key}.title", en, zh, body, close=[cross])


def daily_rewards_hook(objects):
    """The daily-reward window, built by tools/menu/daily_rewards.py: the calendar with its
    window (hidden until the main panel's Daily reward button opens it), above the panels. The
    menu's cash badges refresh themselves, so the window is given none; a level reward tells the
    level panel to lift its locks."""
    if importlib.util.find_spec("tools.menu.daily_rewards") is None:
        return False
    from tools.menu import daily_rewards
    objects.extend(daily_rewards.nodes(cash_text=None, level_panel={"ref": "levelPanel"}))
    return True


def link_notice():
    """Over everything for a few seconds when a web link cannot be opened; LinkNotice writes
    the message with the address, so the player can type it in."""
    body = [plain_text("Message", "", 24, WHITE, pos=(0, -6), box=(700, 70),
                       obj_id="linkNoticeText"),
            button("Ok", (0, -80), (200, 62), [menu_call("HideDialogue", {"ref": "linkNotice"})],
                   "common.ok", "OK", "确定", face=PRIMARY, font=26, obj_id="linkNoticeOk")]
    return dialog("linkNotice", "LinkNotice", (760, 260), "link.title", "Web link", "网页链接",
                  body)


def exit_dialog():
    """Asked before the game ends: Quit runs the Exit button's own exit (ButtonMgr), Cancel stays."""
    body = [text_obj("Message", "exit.message", "Your progress is saved.", "游戏进度已保存。", 26,
                     MUTED, pos=(0, -2), box=(520, 44)),
            button("Quit", (-130, -90), (220, 66),
                   [{"target": {"ref": "pubExit"}, "component": "ButtonMgr", "op": "exit"}],
                   "exit.quit", "Quit", "退出", face=PRIMARY, font=26, obj_id="exitQuit"),
            button("Cancel", (130, -90), (220, 66),
                   [menu_call("HideDialogue", {"ref": "exitConfirm"})], "common.cancel", "Cancel",
                   "取消", face=SECONDARY, font=26, obj_id="exitCancel")]
    return dialog("exitConfirm", "ExitDialog", (600, 300), "exit.title", "Quit the game?",
                  "退出游戏？", body)


def focus_frame():
    return {"id": "focusFrame", "name": "FocusFrame", "active": False,
            "components": [rect((0, 0), (100, 100), anchor=(0, 0)), image("menu/focus", GOLD)]}


# --- the scene ------------------------------------------------------------------------------------

def scene():
    TEXTS.clear()
    canvas_kids = [main_panel(), mode_panel(), weather_panel(), level_panel(), bus_panel(),
                   settings_dialog(), rate_dialog(), about_dialog(),
                   offer_dialog("levelOffer", "LevelOffer", "offer.levels", "Unlock every level",
                                "解锁全部关卡",
                                (f"Watch one advert and play all {LEVELS} levels.",
                                 f"观看一段广告，畅玩全部{LEVELS}个关卡。"),
                                call("levelPanel", "LevelSelectionScript", "unlockAllLevels"),
                                panels_call("CrossLevelsButton")),
                   offer_dialog("busOffer", "BusOffer", "offer.buses", "Unlock every bus",
                                "解锁全部巴士",
                                ("Watch one advert and drive all six buses.",
                                 "观看一段广告，驾驶全部六辆巴士。"),
                                call("busPanel", "TaxiSelectionScript", "unlockAllBuses"),
                                panels_call("CrossBusButton"))]
    # --- daily rewards: the window is added here, above the panels, when its module exists -------
    has_daily = daily_rewards_hook(canvas_kids)
    daily = canvas_kids[0]["children"][4]
    if has_daily:
        from tools.menu import daily_rewards
        daily["components"][2]["onClick"] = [{"target": {"ref": "dailyRewards"},
                                              "component": "DailyRewardWindow", "op": "Open"}]
        # The window's badge for a waiting reward, at the button's top right corner.
        badge = next(c for c in daily_rewards.open_button((0, 0))["children"] if c.get("id") == "dailyBadge")
        badge["components"][0]["anchoredPosition"] = [176, 30]
        daily.setdefault("children", []).append(badge)
    else:
        daily["active"] = False
        daily["components"][2]["onClick"] = []
    canvas_kids.append(exit_dialog())
    canvas_kids.append(link_notice())
    canvas_kids.append(focus_frame())
    back_order = ["linkNoticeOk", "exitCancel", "conflictCancel", "settings_close", "rateNotNow", "about_close", "levelOffer_close",
                  "busOffer_close", "modeBack", "weatherBack", "levelBack", "busBack"]
    if has_daily:
        back_order[0:0] = ["dailyRewardOk", "dailyClose"]
    menu = [
        {"type": "Canvas", "sortOrder": 0, "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5},
        {"type": "MainMenuScript",
         "PlayButton": {"ref": "play"}, "SettingButton": {"ref": "settingButton"},
         "aboutUsButton": {"ref": "aboutButton"}, "RateDialog": {"ref": "rateDialog"},
         "SettingDialogue": {"ref": "settings"}, "buttonClickSound": {"ref": "click"},
         "MM": {"ref": "music"}, "Sound": {"ref": "soundBadge"},
         "soundOn": {"ref": "soundOn"}, "soundOff": {"ref": "soundOff"},
         "musicOn": {"ref": "musicOn"}, "musicOff": {"ref": "musicOff"},
         "privacyPolicyUrl": LINKS["privacy"]},
        {"type": "oneScene",
         "MainMenu": {"ref": "mainPanel"}, "ModeSelection": {"ref": "modePanel"},
         "WeatherSelection": {"ref": "weatherPanel"}, "LevelSelection": {"ref": "levelPanel"},
         "BusSelection": {"ref": "busPanel"}, "MainMenucam": {"ref": "menucam"},
         "buttonClickSound": {"ref": "click"},
         "inappDialogue_Levels": {"ref": "levelOffer"}, "inappDialogue_Buses": {"ref": "busOffer"}},
        {"type": "aboutUsScript", "aboutUsDialogue": {"ref": "about"},
         "buttonClickSound": {"ref": "click"},
         "facebookUrl": LINKS["facebook"], "twitterUrl": LINKS["twitter"],
         "gPlusUrl": LINKS["gplus"], "youtubeUrl": LINKS["youtube"], "moreUrl": LINKS["more"],
         "gameUrls": LINKS["games"]},
        settings_menu_component(),
        {"type": "LinkNotice", "notice": {"ref": "linkNotice"},
         "message": {"ref": "linkNoticeText", "component": "Text"}},
        {"type": "MenuFocus", "highlight": {"ref": "focusFrame", "component": "RectTransform"},
         "backButtons": [{"ref": b, "component": "Button"} for b in back_order]},
    ]
    return {
        "comment": "The front end, generated by tools/menu/make_menu.py; edit that and run it "
                   "again. Every panel and dialog under one canvas; oneScene shows one panel at a "
                   "time, over the showroom stage.",
        "objects": [
            stage(),
            {"id": "menu", "name": "MainMenu", "components": menu, "children": canvas_kids},
            {"id": "click", "name": "ClickSound",
             "components": [{"type": "AudioSource", "clip": "button_click", "playOnAwake": False}]},
            {"id": "slider", "name": "SliderSound",
             "components": [{"type": "AudioSource", "clip": "indicator_tick", "playOnAwake": False}]},
            {"id": "music", "name": "MenuMusic",
             "components": [{"type": "AudioSource", "clip": "menu_music", "playOnAwake": False,
                             "loop": True, "volume": 0.6, "group": "music"}]},
            {"template": "loading_overlay", "id": "loading"},
            publisher_panel.consent_dialog(),
        ],
    }


def animations():
    """The buttons' entry: a quick pop from a little smaller, started by NextAnim."""
    clip = {"wrapMode": "clamp",
            "tracks": [{"path": "", "property": "scale",
                        "keys": [[0, [0.7, 0.7, 1]], [0.16, [1.08, 1.08, 1]], [0.3, [1, 1, 1]]]}]}
    # Shown holds the full size: the pop may be left at any frame (a long one steps past its
    # end), and the button must not stay at the size of that frame.
    shown = {"wrapMode": "clamp",
             "tracks": [{"path": "", "property": "scale", "keys": [[0, [1, 1, 1]]]}]}
    controller = {"parameters": {"start": False},
                  "defaultState": "Idle",
                  "states": [{"name": "Idle"}, {"name": "Pop", "clip": "menu_pop"},
                             {"name": "Shown", "clip": "menu_shown"}],
                  "transitions": [{"from": "Idle", "to": "Pop", "when": {"start": True}},
                                  {"from": "Pop", "to": "Shown", "exitTime": 1}]}
    return {"assets/animations/menu_pop.json": clip,
            "assets/animations/menu_shown.json": shown,
            "assets/animations/menu_pop.controller.json": controller}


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
    registry_schema.require(doc, SCENE, [str(pathlib.Path(args.out) / "assets" / "templates"),
                                         registry_schema.TEMPLATES])
    text_out = write_scene(doc)
    assert json.loads(text_out) == doc
    out_root = pathlib.Path(args.out)
    files = {SCENE: text_out}
    for path, value in animations().items():
        files[path] = json.dumps(value, indent=1) + "\n"
    for name, value in MATERIALS.items():
        files[f"assets/materials/{name}.json"] = json.dumps(value) + "\n"
    files[floor_light.PATH] = floor_light.light_map()
    for path, content in files.items():
        out = out_root / path
        out.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, bytes):
            out.write_bytes(content)
        else:
            out.write_text(content, encoding="utf-8")
        print(f"wrote {out}")


if __name__ == "__main__":
    main()
