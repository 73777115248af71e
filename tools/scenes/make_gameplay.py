#!/usr/bin/env python3
"""Writes assets/scenes/GamePlay.json, the one scene every career level and free drive is played
in: the world map with the 25 level groups and the free-drive spawn points, the bus and its
driving controls, the level HUD (time and fuel bars, pause and steering-scheme buttons, the
parking bar), the objective, pause, result and time-over dialogs, the weather effects, the
cameras, the sounds and the loading overlay, all wired to the level controller; and beside it
the guidance arrow's model (tools/scenes/guide_arrow.py).

Level times, rewards and weather come from assets/data/levels.json, which the world generator
writes, so the two never disagree. The output is committed; run this again after changing either:

    python3 -m tools gameplay            # under the repository
    python3 -m tools gameplay --out DIR  # read the level table from DIR, write there
"""
import argparse
import json
import os
import sys

from tools import key_bindings, registry_schema
from tools.bus import lamps
from tools.lang.texts import localized, record
from tools.military import seated
from tools.scenes import guide_arrow, hud_backings, hud_extras

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENE = os.path.join("assets", "scenes", "GamePlay.json")
LEVELS = os.path.join("assets", "data", "levels.json")
GROUPS = os.path.join("assets", "templates", "level_groups.json")
HUD_CONTROLS = os.path.join("assets", "templates", "hud_controls.json")

CONTROLLER = "GameController"
HUD_CANVAS = "GameHUD"
PANEL = "#141c26e6"
SHADE = "#00000080"
TITLE = "#ffd45a"


def ref(i):
    return {"ref": i}


def path(p, component=None):
    r = {"path": p}
    if component:
        r["component"] = component
    return r


def call(op, arg=None):
    b = {"target": ref("controller"), "component": "GameplayScript", "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot is not None else anchor), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text_key(en):
    """The table key of a gameplay wording: its first words, for a reader of the table."""
    words = "".join(c if c.isalnum() else " " for c in en.lower()).split()
    return "gameplay." + "_".join(words[:5])


def label(name, en, zh, pos, size, font=28, color="#ffffff", align="middleCenter", anchor=(0.5, 0.5),
          oid=None, key=None, key_action=None):
    o = {"name": name, "components": [
        rect(pos, size, anchor),
        {"type": "Text", "text": en, "fontSize": font, "alignment": align, "color": color,
         "raycastTarget": False}]}
    if any(c.isalpha() for c in en):
        # Language-free texts ("$") and the ones code writes (the reward message) have no key.
        o["components"].append(localized(key or text_key(en), en, zh))
        if key_action:
            # The bracket at the end names the key bound to this action, as the player set it.
            o["components"][-1]["keyAction"] = key_action
    if oid:
        o["id"] = oid
    return o


def button(name, en, zh, op, pos, keys=(), size=(220, 64), oid=None):
    comps = [rect(pos, size), {"type": "Image", "sprite": "ui/button"},
             {"type": "Button", "onClick": [call(op)]}]
    if keys:
        comps.append({"type": "KeyControl", "keys": list(keys), "mode": "click"})
    o = {"name": name, "components": comps,
         "children": [label("Label", en, zh, (0, 0), size, font=26)]}
    if oid:
        o["id"] = oid
    return o


def dialog(oid, name, title_en, title_zh, body, buttons, size=(640, 380)):
    """A centred panel over a shade that takes every click meant for what lies beneath."""
    w, h = size
    children = []
    if title_en:
        children.append(label("Title", title_en, title_zh, (0, h / 2 - 50), (w - 40, 56), font=40,
                              color=TITLE))
    children += body
    n = len(buttons)
    for i, b in enumerate(buttons):
        x = (i - (n - 1) / 2) * 240
        children.append(button(b[0], b[1], b[2], b[3], (x, -h / 2 + 62), keys=b[4] if len(b) > 4 else ()))
    return {"id": oid, "name": name, "active": False,
            "components": [stretch(), {"type": "Image", "color": SHADE}],
            "children": [{"name": "Panel", "components": [rect((0, 0), size), {"type": "Image", "color": PANEL}],
                          "children": children}]}


RESTART = ("Restart", "Restart", "重新开始", "restartButtonClicked", ["R"])
HOME = ("Home", "Home", "主菜单", "homeButtonClicked", ["H"])


def body_text(en, zh, oid=None, name="Message", y=10, h=150):
    return label(name, en, zh, (0, y), (560, h), font=28, oid=oid)


def hud_canvas():
    top_left = (0, 1)
    time_bar = {"id": "timeBar", "name": "TimeBar", "active": False,
                "components": [rect((20, -20), (250, 56), top_left), {"type": "Image", "color": PANEL}],
                "children": [
                    {"name": "Icon", "components": [rect((10, -8), (40, 40), top_left),
                                                     {"type": "Image", "sprite": "gameplay/clock", "raycastTarget": False}]},
                    {"id": "timeText", "name": "TimeText",
                     "components": [rect((60, -4), (180, 48), top_left),
                                    {"type": "Text", "text": "0 : 00", "fontSize": 34, "alignment": "middleLeft",
                                     "raycastTarget": False}]}]}
    gas_bar = {"id": "gasBar", "name": "GasBar", "active": False,
               "components": [rect((20, -84), (250, 40), top_left), {"type": "Image", "color": PANEL}],
               "children": [
                   {"name": "Icon", "components": [rect((12, -6), (28, 28), top_left),
                                                    {"type": "Image", "sprite": "gameplay/fuel", "raycastTarget": False}]},
                   {"name": "Track", "components": [rect((50, -10), (186, 20), top_left),
                                                     {"type": "Image", "sprite": "ui/bar_empty", "raycastTarget": False}]},
                   {"id": "gasFiller", "name": "GasFiller",
                    "components": [rect((50, -10), (186, 20), top_left),
                                   {"type": "Image", "sprite": "ui/bar_full", "imageType": "filled",
                                    "fillMethod": "horizontal", "fillAmount": 1, "color": "#ffb030",
                                    "raycastTarget": False}]}]}
    top_right = (1, 1)
    pause = {"id": "pauseButton", "name": "PauseButton",
             "components": [rect((-20, -20), (80, 80), top_right), {"type": "Image", "sprite": "gameplay/pause"},
                            {"type": "Button", "onClick": [call("pauseButtonClicked")]},
                            action_keys("Pause")]}
    scheme = {"id": "controlsButton", "name": "ControlsButton",
              "components": [rect((-112, -20), (80, 80), top_right), {"type": "Image", "sprite": "gameplay/control2"},
                             {"type": "Button", "onClick": [call("ControlSelectedButtonClicked")]},
                             action_keys("SteeringScheme")]}
    view = {"id": "cameraButton", "name": "CameraButton",
            "components": [rect((-204, -20), (80, 80), top_right), {"type": "Image", "sprite": "gameplay/camera"},
                           {"type": "Button", "onClick": [{"target": ref("mainCamera"), "component": "CamSmoothFollow",
                                                           "op": "changeCamera"}]},
                           action_keys("CameraView")]}
    top = (0.5, 1)
    parking = {"id": "parkingBar", "name": "ParkingBar",
               "components": [rect((0, -20), (360, 50), top), {"type": "Image", "color": PANEL}],
               "children": [
                   label("Label", "PARK", "停车", (-140, 0), (70, 40), font=20),
                   {"name": "Track", "components": [rect((36, 0), (260, 18)),
                                                     {"type": "Image", "sprite": "ui/bar_empty", "raycastTarget": False}]},
                   {"id": "parkingFill", "name": "Fill",
                    "components": [rect((36, 0), (260, 18)),
                                   {"type": "Image", "sprite": "ui/bar_full", "imageType": "filled",
                                    "fillMethod": "horizontal", "fillAmount": 0, "color": "#50d070",
                                    "raycastTarget": False}]},
                   # Each stop empties its bar every frame the bus is not in it, so the bay, the
                   # bus stop and the drop-off each fill their own, over the same track.
                   *[{"name": name,
                      "components": [rect((36, 0), (260, 18)),
                                     {"type": "Image", "sprite": "ui/bar_full", "imageType": "filled",
                                      "fillMethod": "horizontal", "fillAmount": 0, "color": color,
                                      "raycastTarget": False}]}
                     for name, color in (("StopFill", "#ffc040"), ("DropFill", "#60b0ff"),
                                         ("BoardFill", "#a8c060"), ("SwitchFill", "#c8d860"))]]}
    # The fuel stop's own HUD: the filling bar with the cash it charges (shown while the pumps
    # run) and the notice when the cash falls short. Below the parking bar and the key hint, off the road.
    filling = {"id": "fillingBar", "name": "FillingBar", "active": False,
               "components": [rect((0, -134), (480, 50), top), {"type": "Image", "color": PANEL}],
               "children": [
                   label("Label", "FUEL", "加油", (-195, 0), (70, 40), font=20),
                   {"name": "Track", "components": [rect((-20, 0), (260, 18)),
                                                     {"type": "Image", "sprite": "ui/bar_empty", "raycastTarget": False}]},
                   {"id": "fillingFill", "name": "Fill",
                    "components": [rect((-20, 0), (260, 18)),
                                   {"type": "Image", "sprite": "ui/bar_full", "imageType": "filled",
                                    "fillMethod": "horizontal", "fillAmount": 0, "color": "#ffb030",
                                    "raycastTarget": False}]},
                   label("Sign", "$", "$", (130, 0), (24, 40), font=24, color=TITLE),
                   {"id": "cashText", "name": "CashText",
                    "components": [rect((190, 0), (96, 40)),
                                   {"type": "Text", "text": "0", "fontSize": 24, "alignment": "middleLeft",
                                    "raycastTarget": False}]}]}
    no_cash = {"id": "notEnoughCash", "name": "NotEnoughCash", "active": False,
               "components": [rect((0, -196), (520, 56), top), {"type": "Image", "color": PANEL}],
               "children": [label("Message", "You don't have enough cash", "你没有足够的现金", (0, 0),
                                  (500, 48), font=26, color="#ff9080")]}
    # Spray over the whole screen while the bus is under a waterfall; it takes no clicks.
    splash = {"id": "splash", "name": "Splash", "active": False,
              "components": [stretch(),
                             {"type": "Image", "sprite": "gameplay/splash", "raycastTarget": False},
                             {"type": "Animator", "controller": "splash_fade", "enabled": False}]}
    # The key hint on its dark backing, which keeps it legible over snow and a bright sky.
    hint_w, hint_h = hud_backings.HINT.size
    hint = {"id": "hint", "name": "Hint",
            "components": [rect((0, -80), (hint_w, hint_h), top),
                           {"type": "Image", "sprite": hud_backings.HINT.sprite,
                            "color": hud_backings.COLOR, "raycastTarget": False}],
            "children": [label("Label", *hud_backings.HINT.texts, (0, 0), (900, hint_h),
                               font=hud_backings.HINT.font, color="#ffffffe6")]}

    objective = dialog("objectiveDialog", "ObjectiveDialog", "Objective", "任务", [
        label("ObjectiveText", "Drive the bus to the marked bay and stand still inside it until the bar is full.",
              "把巴士开到标记的车位，停在里面直到进度条充满。", (0, 10), (560, 150), font=28,
              oid="objectiveText", key="objective.default")],
        [("Ok", "OK", "确定", "okButtonClicked", ["Return", "PadA"])])
    # The weather buttons store the choice and start the level again (free drive comes back in
    # it; a career level keeps its own preset).
    weathers = [("Sunny", "Sunny", "晴天", "Sunny"), ("RainyDay", "Rain", "雨天", "RainyDay"),
                ("Night", "Night", "夜晚", "Night"), ("RainyNight", "Rainy night", "雨夜", "RainyNight")]
    weather_row = [label("WeatherLabel", "Weather", "天气", (0, 62), (400, 36), font=24, color=TITLE)]
    weather_row += [button(name, en, zh, op, ((i - 1.5) * 175, 14), size=(160, 56))
                    for i, (name, en, zh, op) in enumerate(weathers)]
    paused = dialog("pauseDialog", "PauseDialog", "Paused", "暂停", weather_row,
                    [("Resume", "Resume", "继续", "resumeButtonClicked", ["Return", "Escape", "PadB"]), RESTART, HOME],
                    size=(760, 380))
    complete = dialog("levelCompleteDialog", "LevelCompleteDialog", "Level Complete", "关卡完成", [
        body_text("", "", oid="levelCopmText", name="Reward")],
        [("Next", "Next", "下一关", "NextButtonClicked", ["Return"]), RESTART, HOME], size=(760, 380))
    # The failure text is the title itself, so "Time Over!!!" replaces it.
    # Under it, what happened; the failure writes it from the language table.
    failed = dialog("levelFailDialog", "LevelFailDialog", None, None, [
        label("GameOverText", "Level Failed", "关卡失败", (0, 50), (560, 60), font=40, color="#ff6050",
              oid="gameOverText", key="level.failed"),
        label("FailReason", "", "", (0, -8), (580, 44), font=26, oid="failReasonText")],
        [RESTART, HOME], size=(640, 320))
    bus_drop = dialog("freeModeBusDrop", "FreeModeBusDrop", "Game Over", "游戏结束", [
        body_text("The bus is lost. Start again or go back to the menu.",
                  "巴士损毁了。重新开始或返回主菜单。")], [RESTART, HOME], size=(640, 340))
    no_fuel = dialog("levelFailFuelDialog", "LevelFailFuelDialog", "Out of Fuel", "燃料耗尽", [
        body_text("The tank is empty.", "油箱空了。")], [RESTART, HOME], size=(640, 320))
    more = registry_schema.default("GameplayScript", "advertSeconds")
    offer = dialog("watchVideoDialogue", "WatchVideoDialogue", "Time's Up", "时间到", [
        body_text(f"Watch a short video for {more:g} more seconds?",
                  f"观看一段短视频，获得{more:g}秒额外时间？")],
        [("Watch", "Watch", "观看", "watchvideoClicked", ["Return", "Y"]),
         ("No", "No thanks", "不用了", "NoWatchVideoClicked", ["N", "Escape", "PadB"])], size=(640, 340))
    # Without rewarded adverts (the desktop edition) the offer only says the time is up: the
    # advert's message, Watch and No hide themselves, a plain message and OK (which declines) stand in.
    offer_panel = offer["children"][0]["children"]
    for c in offer_panel:
        if c["name"] in ("Message", "Watch", "No"):
            c["components"].append({"type": "AdvertOffer"})
    without = {"type": "AdvertOffer", "shownWithoutAdverts": True}
    plain = body_text("The time for this level has run out.", "本关的时间用完了。", name="TimeUpMessage")
    plain["components"].append(dict(without))
    ok = button("Ok", "OK", "确定", "NoWatchVideoClicked", (0, -340 / 2 + 62),
                keys=["Return", "Escape", "PadA", "PadB"])
    ok["components"].append(dict(without))
    offer_panel += [plain, ok]

    return {"id": "gameHud", "name": HUD_CANVAS,
            "components": [{"type": "Canvas", "sortOrder": 20, "referenceResolution": [1280, 720],
                            "matchWidthOrHeight": 0.5}],
            "children": [splash, time_bar, gas_bar, filling, no_cash, pause, scheme, view, parking, hint,
                         objective, paused, complete, failed, bus_drop, no_fuel, offer]}


def sound(oid, name, clip, loop=False, volume=1.0, group="sound"):
    source = {"type": "AudioSource", "clip": clip, "playOnAwake": False, "loop": loop, "volume": volume}
    if group != "sound":
        source["group"] = group
    return {"id": oid, "name": name, "components": [source]}


DASH_CANVAS = "DashBoard"


def dash_call(op):
    return {"target": ref("dashBoard"), "component": "DashBoardControls", "op": op}


def action_keys(action):
    """The KeyControl of a bindable action, with the keys it ships with: the player may bind
    others in the settings."""
    return {"type": "KeyControl", "keys": key_bindings.keys(action), "mode": "click",
            "action": action}


def dash_keys(name):
    """The KeyControl of a dashboard switch, by its short name in DASH_ACTIONS."""
    return action_keys(DASH_ACTIONS[name])


def switch(oid, name, sprite, op, action, pos, active=True, size=(76, 76), anchor=(0.5, 0.5),
           also=()):
    """One button of a switch's pair: its picture says what the switch does now. `also` names
    further actions whose keys press it too."""
    o = {"id": oid, "name": name,
         "components": [rect(pos, size, anchor), {"type": "Image", "sprite": f"dash/{sprite}"},
                        {"type": "Button", "onClick": [dash_call(op)]}, dash_keys(action)]
         + [dash_keys(a) for a in also]}
    if not active:
        o["active"] = False
    return o


# The cockpit's bindable actions by the short names its builder uses; their keys come from
# tools/key_bindings.py beside the driving keys (docs/gameplay.md lists them all).
DASH_ACTIONS = {
    "engine": "Engine", "panel": "Panel", "left": "LeftIndicator", "right": "RightIndicator",
    "hazard": "Hazard", "lights": "Lights", "highBeam": "HighBeam", "horn": "Horn",
    "siren": "Siren", "belt": "SeatBelt",
}


def dash_board():
    """The cockpit: the engine button and the seat-belt reminder at the screen's left edge, and
    the switch panel that slides out there once the engine runs, between the time and fuel bars
    above and the brake pedal below, off the road. Its sounds sit on the canvas itself, so they
    play on while the level hides the cockpit's buttons for a cut-scene."""
    left = (0, 0.5)
    k = {name: name for name in DASH_ACTIONS}
    # Two columns of switches, each a pair of buttons in one place: the one shown is the one
    # a press reaches.
    col = (-44, 44)
    row = (84, 0, -84)
    switches = [
        switch("leftOn", "LeftOn", "indicator_left", "LeftIndicatorClicked", k["left"], (col[0], row[0])),
        switch("leftOff", "LeftOff", "indicator_left_on", "LeftIndicatorStop", k["left"], (col[0], row[0]), False),
        switch("rightOn", "RightOn", "indicator_right", "rightIndicatorClicked", k["right"], (col[1], row[0])),
        switch("rightOff", "RightOff", "indicator_right_on", "rightIndicatorClickedStop", k["right"], (col[1], row[0]), False),
        switch("neutralOn", "HazardOn", "hazard", "neutralStart", k["hazard"], (col[0], row[1])),
        switch("neutralOff", "HazardOff", "hazard_on", "neutralStop", k["hazard"], (col[0], row[1]), False),
        switch("horn", "Horn", "horn", "HornButtonClicked", k["horn"], (col[1], row[1])),
        switch("frontLIghtOn", "LightsOn", "lights", "frontLightClicked", k["lights"], (col[0], row[2])),
        # The lights' key steps on from low beam to high beam too.
        switch("highBeemUI", "HighBeam", "low_beam_on", "highBeem", k["highBeam"], (col[0], row[2]), False,
               also=["lights"]),
        switch("frontLIghtOff", "LightsOff", "high_beam_on", "frontLightoff", k["lights"], (col[0], row[2]), False),
        switch("lowBeemUI", "LowBeam", "low_beam", "lowBeem", k["highBeam"], (col[0], row[2]), False),
        switch("SirenOnUi", "SirenOn", "siren", "SirenOn", k["siren"], (col[1], row[2])),
        switch("SirenOffUi", "SirenOff", "siren_on", "SirenOff", k["siren"], (col[1], row[2]), False),
    ]
    panel_close = {"id": "panelOff", "name": "PanelOff", "active": False,
                   "components": [rect((0, 0), (44, 120), (1, 0.5), pivot=(0, 0.5)),
                                  {"type": "Image", "sprite": "dash/panel_close"},
                                  {"type": "Button", "onClick": [dash_call("panelClose")]},
                                  dash_keys("panel")]}
    panel = {"id": "panel", "name": "Panel", "active": False,
             "components": [rect((-176, 0), (176, 256), left),
                            {"type": "Image", "color": PANEL},
                            {"type": "Animation", "clip": "dash_panel/panelClose",
                             "clips": ["dash_panel/panelOpen"], "playAutomatically": False}],
             "children": switches + [panel_close]}
    # Shown once the engine runs: its picture comes on with the engine start.
    panel_open = {"id": "panelOn", "name": "PanelOn",
                  "components": [rect((0, 0), (44, 120), left),
                                 {"type": "Image", "sprite": "dash/panel_open", "enabled": False},
                                 {"type": "Button", "onClick": [dash_call("panelOpen")]},
                                 dash_keys("panel")]}
    # The panel's place: a dock of no size at the left edge, so the slide clips move it by
    # canvas units from there on any screen shape.
    dock = {"name": "Dock", "components": [rect((0, 22), (0, 0), left)],
            "children": [panel, panel_open]}
    engine = {"id": "engineStarUi", "name": "EngineButton",
              "components": [rect((24, 22), (136, 136), left),
                             {"type": "Button", "onClick": [dash_call("StartEngine")]},
                             dash_keys("engine"),
                             {"type": "Animator", "controller": "engine_pulse"}],
              "children": [
                  {"name": "Icon", "components": [stretch(), {"type": "Image", "sprite": "dash/engine_start"}]},
                  label("Label", "START ENGINE (E)", "启动引擎 (E)", (0, -84), (220, 28), font=18,
                        color=TITLE, key_action=DASH_ACTIONS["engine"])]}
    # The reminder's label on a dark backing from just right of the icon, legible over snow and sky.
    belt_w, belt_h = hud_backings.BELT.size
    label_left = 42  # from the icon's centre
    belt = {"id": "SeatBeltUI", "name": "SeatBelt",
            "components": [rect((20, -136), (64, 64), (0, 1)), {"type": "Image", "sprite": "dash/seat_belt"},
                           {"type": "Button", "onClick": [dash_call("SeatBelt")]},
                           dash_keys("belt")],
            "children": [
                {"name": "Backing",
                 "components": [rect((label_left - hud_backings.BELT.margin + belt_w / 2, 0), (belt_w, belt_h)),
                                {"type": "Image", "sprite": hud_backings.BELT.sprite,
                                 "color": hud_backings.COLOR, "raycastTarget": False}]},
                label("Label", *hud_backings.BELT.texts, (label_left + 75, 0), (150, 28),
                      font=hud_backings.BELT.font, color="#ff9c8c", align="middleLeft",
                      key_action=DASH_ACTIONS["belt"])]}
    warning = {"id": "warningText", "name": "WarningText", "active": False,
               "components": [rect((0, -250), (700, 40), (0.5, 1)),
                              {"type": "Text", "text": "", "fontSize": 26, "alignment": "middleCenter",
                               "color": "#ff9080", "raycastTarget": False}]}
    cockpit = {"id": "cockpit", "name": "Cockpit", "components": [stretch()],
               "children": [dock, engine, belt, warning]}
    sounds = [sound("engineStartSound", "EngineStart", "engine_start"),
              sound("indicatorSound", "IndicatorSound", "indicator_loop", loop=True, volume=0.7),
              sound("hornSound", "Horn", "horn"),
              sound("sirenSound", "Siren", "siren", loop=True, volume=0.8),
              sound("seatBeltSound", "SeatBeltChime", "seatbelt_chime", loop=True, volume=0.7)]
    controls = {
        "type": "DashBoardControls",
        "bus": ref("bus"),
        "Speedometer": path("HUD/Speedometer"),
        "gear_button": path("HUD/Gear"),
        "race": path("HUD/Accelerator"),
        "race1": path("HUD/Brake"),
        "engineStarUi": ref("engineStarUi"),
        "engineStart": ref("engineStartSound"),
        "hidenItemsBeforeStart": [path("HUD/Accelerator"), path("HUD/Brake"), path("HUD/Gear"),
                                  path("HUD/Speedometer")],
        **lamps.DASHBOARD,
        "leftOn": ref("leftOn"), "leftOff": ref("leftOff"),
        "rightOn": ref("rightOn"), "rightOff": ref("rightOff"),
        "neutralOn": ref("neutralOn"), "neutralOff": ref("neutralOff"),
        "indicatorSound": ref("indicatorSound"),
        "frontLIghtOn": ref("frontLIghtOn"), "highBeemUI": ref("highBeemUI"),
        "frontLIghtOff": ref("frontLIghtOff"), "lowBeemUI": ref("lowBeemUI"),
        "hornSound": ref("hornSound"),
        "SirenSound": ref("sirenSound"),
        "SirenOnUi": ref("SirenOnUi"), "SirenOffUi": ref("SirenOffUi"),
        "SeatBeltUI": ref("SeatBeltUI"),
        "SeatBeltSound": ref("seatBeltSound"),
        "panel": ref("panel"), "panel_on": ref("panelOn"), "panel_off": ref("panelOff"),
        "warningText": {"ref": "warningText", "component": "Text"},
    }
    return {"id": "dashBoard", "name": DASH_CANVAS,
            "components": [{"type": "Canvas", "sortOrder": 15, "referenceResolution": [1280, 720],
                            "matchWidthOrHeight": 0.5}, controls],
            "children": [cockpit, {"name": "Sounds", "children": sounds}]}


def weather():
    # The weather hangs 10 m over the main camera (snowfollowcam), its emitters facing down. Rain
    # is many small, fast drops, close enough together to read as falling streaks, and a ring of
    # splashes over the road around the bus (the camera rides 5.5 m up, so the road is about
    # 15.5 m under the emitter); snow is fewer, larger flakes drifting slowly over a wide box.
    # Nothing in the game reads rain or snow particles, only the picture: they are visualOnly,
    # so a headless run leaves them out.
    rain = {"id": "rain", "name": "Rain", "active": False, "components": [
        {"type": "ParticleSystem", "looping": True, "duration": 1, "rateOverTime": 6000,
         "startLifetime": 0.7, "startSpeed": [22, 27], "startSize": [0.03, 0.055],
         "startColor": [0.72, 0.78, 0.86, 0.8], "shape": "box", "shapeBoxSize": [26, 26, 1],
         "simulationSpace": "world", "maxParticles": 4400, "material": "Raindrop",
         "visualOnly": True},
        {"type": "snowfollowcam"}],
        "rotation": [90, 0, 0],
        "children": [
            {"name": "RainSound", "components": [
                {"type": "AudioSource", "clip": "rain", "playOnAwake": True, "loop": True, "volume": 0.5}]},
            {"name": "Splashes", "position": [0, 0, 15.4], "rotation": [180, 0, 0], "components": [
                {"type": "ParticleSystem", "looping": True, "duration": 1, "rateOverTime": 700,
                 "startLifetime": 0.3, "startSpeed": [0.8, 1.8], "startSize": [0.12, 0.26],
                 "startColor": [0.9, 0.94, 1.0, 0.6], "shape": "box",
                 "shapeBoxSize": [26, 26, 0.05], "gravityModifier": 0.6,
                 "simulationSpace": "world", "maxParticles": 300, "material": "Raindrop",
                 "visualOnly": True}]}]}
    snow = {"id": "snowFall", "name": "SnowFall", "active": False, "components": [
        {"type": "ParticleSystem", "looping": True, "duration": 1, "rateOverTime": 650,
         "startLifetime": 7, "startSpeed": [1.2, 2.2], "startSize": [0.12, 0.3],
         "startColor": [1, 1, 1, 0.92], "shape": "box", "shapeBoxSize": [70, 70, 1],
         "simulationSpace": "world", "maxParticles": 4600, "visualOnly": True},
        {"type": "snowfollowcam"}],
        "rotation": [90, 0, 0],
        "children": [
            {"name": "WindSound", "components": [
                {"type": "AudioSource", "clip": "wind", "playOnAwake": True, "loop": True, "volume": 0.45}]}]}
    # The town by day or the night, quieter under rain and snow (CabAmbience).
    ambience = {"name": "Ambience", "components": [
        {"type": "CabAmbience", "daySound": {"ref": "townDaySound", "component": "AudioSource"},
         "nightSound": {"ref": "nightSound", "component": "AudioSource"},
         "rain": {"ref": "rain"}, "snow": {"ref": "snowFall"}}],
        "children": [
            {"id": "townDaySound", "name": "TownDay", "components": [
                {"type": "AudioSource", "clip": "town_day", "playOnAwake": True, "loop": True, "volume": 0}]},
            {"id": "nightSound", "name": "Night", "components": [
                {"type": "AudioSource", "clip": "night", "playOnAwake": True, "loop": True, "volume": 0}]}]}
    # Where snow falls the open ground whitens (SnowCover), so the storm of a snowy level that
    # starts below the snow line does not fall on green fields.
    cover = {"name": "SnowCover", "components": [
        {"type": "SnowCover", "snowFall": {"ref": "snowFall"},
         "grounds": [f"world_{k}" for k in ("grass", "grass_dark", "grass_dry", "meadow", "field",
                                            "field_dry")]}]}
    storm = {"id": "thunderStorm", "name": "ThunderStorm", "active": False, "children": [
        {"name": "Thunder", "components": [
            {"type": "AudioSource", "clip": "thunder", "playOnAwake": True, "loop": True, "volume": 0.8}]}]}
    return [rain, snow, cover, storm, ambience]


CONTROLLER_REF = path(CONTROLLER, "GameplayScript")
FUEL_WIRING = {
    "gasfilling": path(f"{HUD_CANVAS}/FillingBar/Fill", "Image"),
    "gasBar": path(f"{HUD_CANVAS}/FillingBar"),
    "BusCamera": path("Main Camera"),
    "bus": path("Bus"),
    "xpText": path(f"{HUD_CANVAS}/FillingBar/CashText", "Text"),
    "NotEnoughCash": path(f"{HUD_CANVAS}/NotEnoughCash"),
}


# The passenger stops swap the bus's bodies for the cut-scene bus, which opens its door.
CUT_SCENE_BUS = "FakeBus"
STOP_WIRING = {
    "PlayerTaxi": path("Bus/Bodies"),
    "FakeCar": path(f"Bus/{CUT_SCENE_BUS}"),
    "MainCamera": path("Main Camera"),
}
PICKING_WIRING = {**STOP_WIRING, "parkingfill": path(f"{HUD_CANVAS}/ParkingBar/StopFill", "Image"),
                  "arrow": path("Bus/GuidanceArrow")}
DROP_WIRING = {**STOP_WIRING, "parkingfill": path(f"{HUD_CANVAS}/ParkingBar/DropFill", "Image"),
               "Arrow": path("Bus/GuidanceArrow")}


# The army vehicles of the level groups (tools/military/make_army_truck.py) and, in each, the
# object driven; the steering wheel on the HUD is theirs as much as the bus's.
ARMY_VEHICLES = {"army_truck": "", "army_rig": "/Tractor"}

# The switch bay takes the bus, its bar and the main camera from this scene.
SWITCH_WIRING = {"Car": path("Bus"), "MainCamera": path("Main Camera"),
                 "parkingfill": path(f"{HUD_CANVAS}/ParkingBar/SwitchFill", "Image")}


def level_vehicles(table):
    """The vehicle each level is driven in from its spawn: a trailer level's own tractor."""
    out = []
    for e in table:
        names = {c["name"] for c in group_node(e["group"]).get("children", [])}
        out.append(path(f"{e['group']}/Tractor") if "Tractor" in names else None)
    return out


def hitch_go_ons(table):
    """The trailer hitches' GoOn, bound to the objective dialog's OK after the okButtonClicked: the
    hitch shows the dialog, and its OK hands the driving over to the rig (before the hitch GoOn
    does nothing)."""
    out = []

    def visit(node, at):
        if any(c["type"] == "JointScript" for c in node.get("components", [])):
            out.append({"target": path(at), "component": "JointScript", "op": "GoOn"})
        for child in node.get("children", []):
            visit(child, f"{at}/{child['name']}")

    for e in table:
        for child in group_node(e["group"]).get("children", []):
            visit(child, f"{e['group']}/{child['name']}")
    return out


def level_wiring(entry):
    """(object, component, field, value) for each objective of a level group that needs this
    scene: the fuel stop's HUD and cameras, the snow zones' controller, the waterfall's overlay,
    the passenger stops' bus, cameras and bars, the pedestrians' controller."""
    out = []

    def visit(node, at):
        types = {c["type"] for c in node.get("components", [])}
        if "GasFillingHandler" in types:
            out.extend((at, "GasFillingHandler", f, v) for f, v in FUEL_WIRING.items())
        if "snowhandler" in types:
            out.append((at, "snowhandler", "gameplay", CONTROLLER_REF))
        if "waterFallSplash" in types:
            out.append((at, "waterFallSplash", "Splash", path(f"{HUD_CANVAS}/Splash")))
        if "PassengerPicking" in types:
            out.extend((at, "PassengerPicking", f, v) for f, v in PICKING_WIRING.items())
        if "DropPassenger" in types:
            out.extend((at, "DropPassenger", f, v) for f, v in DROP_WIRING.items())
        if "parkingAtPoint" in types:
            out.append((at, "parkingAtPoint", "parkingfill", path(f"{HUD_CANVAS}/ParkingBar/BoardFill", "Image")))
        if "SwitchToTruck" in types:
            out.extend((at, "SwitchToTruck", f, v) for f, v in SWITCH_WIRING.items())
        if "CheckPointScript" in types and group_node(entry["group"]) is not None \
                and any(c["name"] == "StartTruck" for c in group_node(entry["group"])["children"]):
            # A switch level resumes without the bus it started in.
            out.append((at, "CheckPointScript", "StartTruck", path("Bus")))
        if "PoliceChase" in types:
            out.append((at, "PoliceChase", "target", path("Bus")))
        if node.get("template") in ARMY_VEHICLES:
            driven = at + ARMY_VEHICLES[node["template"]]
            out.append((driven, "BusStandardInput", "steeringWheel",
                        path("HUD/Controls2/SteeringWheel")))
        if node.get("template") == "pedestrian":
            out.append((at, "collideWithHumen", "GPScript", CONTROLLER_REF))
        for child in node.get("children", []):
            visit(child, f"{at}/{child['name']}")

    for child in group_node(entry["group"]).get("children", []):
        visit(child, child["name"])
    return out


def guided_after_stop(entry):
    """Where the arrow turns once the level's passenger is aboard: her drop-off when the level
    has one, else the bay."""
    names = {c["name"] for c in group_node(entry["group"]).get("children", [])}
    return f"{entry['group']}/DropPoint" if "DropPoint" in names else entry["destination"]


_GROUPS = {}


def group_node(group_path):
    """A level's group from the level templates read by main()."""
    return _GROUPS[group_path]


def arrow_rig(table):
    """The guidance arrow over the bus's roof, turned toward the level's stop and then its bay,
    and the small pointer "arrowP" above it that the passenger stop hands the destination."""
    stops = [path(e["stop"]) for e in table]
    bays = [path(guided_after_stop(e)) for e in table]
    # A thick arrow pointing along its forward (+Z) axis. The rig turns "Arrow" toward the target;
    # its face is laid back toward the camera whichever way it points, so an arrow pointing back
    # at the camera reads as plainly as one pointing ahead.
    arrow = {"id": "guideArrow", "name": "Arrow", "children": [
        {"name": "Shape", "rotation": [-40, 0, 0],
         "components": [{"type": "FaceTilt", "viewer": ref("mainCamera"), "angle": 40},
                        {"type": "MeshRenderer", "mesh": "guide_arrow",
                         "materials": ["ArrowGlow", "ArrowEdge"], "castShadows": False}]}]}
    pointer = {"name": "arrowP", "position": [0, 1.4, 0], "components": [
        {"type": "CamSmoothLookAt", "StartTarget": stops}],
        "children": [{"name": "Needle", "position": [0, 0, 0.2], "rotation": [90, 0, 0],
                      "scale": [0.3, 0.8, 0.3],
                      "components": [{"type": "MeshRenderer", "mesh": "cone", "materials": ["world_paint_white"],
                                      "castShadows": False}]}]}
    return {"id": "arrowRig", "name": "GuidanceArrow", "position": [0, 6.4, 1.5],
            "components": [{"type": "ArrowHandlerScript", "arrow": ref("guideArrow"), "Stop": stops,
                            "Destination": bays}],
            "children": [arrow, pointer]}


def cut_scene_bus():
    """The bus of the passenger cut-scenes, standing in for the driven bus's bodies: body,
    windows and the front door on the kerb side, hinged at its front edge, that the clip
    fake_bus/Take 001 swings open and shut again."""
    def part(name, pos, scale, material):
        return {"name": name, "position": list(pos), "scale": list(scale),
                "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [material]}]}

    door = {"name": "Door", "position": [1.25, 0, 6.25], "children": [
        part("Panel", (0.02, 2.2, -0.6), (0.05, 1.9, 1.15), "bus_glass"),
        part("Kick", (0.02, 0.85, -0.6), (0.06, 0.8, 1.15), "bus_white"),
        part("Edge", (0.03, 1.8, -1.17), (0.07, 2.7, 0.06), "bus_black")]}
    return {"name": CUT_SCENE_BUS, "active": False,
            "components": [{"type": "Animation", "clip": "fake_bus/Take 001"},
                           # The door's hiss and thud as the cut-scene swings it open.
                           {"type": "AudioSource", "clip": "door", "playOnAwake": True, "volume": 0.7}],
            "children": [
                part("Lower", (0, 0.925, 0.5), (2.5, 0.95, 12.0), "bus_white"),
                part("Roof", (0, 3.35, 0.5), (2.5, 0.2, 12.0), "bus_white"),
                part("GlassLeft", (-1.23, 2.325, 0.5), (0.04, 1.85, 11.8), "bus_glass"),
                part("GlassRight", (1.23, 2.325, -0.3), (0.04, 1.85, 10.2), "bus_glass"),
                part("Windscreen", (0, 2.325, 6.48), (2.3, 1.85, 0.04), "bus_glass"),
                part("RearWindow", (0, 2.325, -5.48), (2.3, 1.85, 0.04), "bus_glass"),
                part("BandLeft", (-1.265, 1.33, 0.5), (0.03, 0.12, 11.9), "bus_blue"),
                part("BandRight", (1.265, 1.33, -0.3), (0.03, 0.12, 10.3), "bus_blue"),
                part("DestinationSign", (0, 3.12, 6.51), (1.8, 0.3, 0.04), "bus_sign"),
                part("Bumper", (0, 0.55, 6.54), (2.5, 0.2, 0.1), "bus_blue"),
                door]}


def spawn_position(root, spawn_path):
    """Where the bus waits before the controller places it: the first level's spawn point."""
    with open(os.path.join(root, GROUPS), encoding="utf-8") as f:
        node = json.load(f)
    for name in spawn_path.split("/")[1:]:
        node = next(c for c in node.get("children", []) if c["name"] == name)
    return node["position"]


def build(root):
    """The scene's document, from the level table and level templates under `root`."""
    levels_file = os.path.join(root, LEVELS)
    with open(levels_file, encoding="utf-8") as f:
        table = json.load(f)["levels"]
    table.sort(key=lambda e: e["level"])
    if [e["level"] for e in table] != list(range(1, len(table) + 1)):
        sys.exit(f"{levels_file}: levels must be numbered 1..n without gaps")
    n = len(table)
    with open(os.path.join(root, GROUPS), encoding="utf-8") as f:
        for g in json.load(f).get("children", []):
            _GROUPS[f"Levels/{g['name']}"] = g
    # The driving controls are written by hand, under the repository; their keys must be the
    # ones the settings ship.
    with open(os.path.join(ROOT, HUD_CONTROLS), encoding="utf-8") as f:
        drift = key_bindings.disagreements(json.load(f), HUD_CONTROLS)
    if drift:
        sys.exit("\n".join(drift) + "\n(tools/key_bindings.py holds the shipped keys)")

    bay_overrides = {f"Level{i}/DestinationBay:ParkingScript.parkingfill": path(f"{HUD_CANVAS}/ParkingBar/Fill", "Image")
                     for i in range(1, n + 1)}
    # What the level groups' objectives reach in this scene, by the groups' own object names.
    for i, e in enumerate(table, start=1):
        for obj, comp, field, value in level_wiring(e):
            bay_overrides[f"Level{i}/{obj}:{comp}.{field}"] = value
    hud = hud_canvas()
    ok = next(c for c in hud["children"] if c["name"] == "ObjectiveDialog")["children"][0]
    ok = next(c for c in ok["children"] if c["name"] == "Ok")
    next(c for c in ok["components"] if c["type"] == "Button")["onClick"] += hitch_go_ons(table)
    hud_overrides = {
        "Controls1.active": False,
        "Controls2.active": False,
        # The cockpit shows these once the engine runs.
        "Gear.active": False,
        "Speedometer.active": False,
        "Gear:Button.onClick": [call("GearButtonClicked")],
    }
    bus_overrides = {
        ":BusStandardInput.steeringWheel": path("HUD/Controls2/SteeringWheel"),
    }
    first_spawn = table[0]

    controller = {
        "type": "GameplayScript",
        "DashBoard": ref("dashBoard"),
        # The whole HUD goes with the other controls; within it the cockpit shows the pedals,
        # gear and speedometer once the engine runs. The gear's picture is listed too, as hiding
        # the controls hides it by itself. The key hint is the second entry: a resume leaves it
        # hidden. The cockpit's own buttons stay, so the engine can be started under a dialog.
        "remainingControls": [path("HUD"), ref("hint"), path("HUD/Gear/Face"),
                              ref("pauseButton"), ref("controlsButton"), ref("cameraButton"),
                              ref("parkingBar")],
        "ObjectiveDialog": ref("objectiveDialog"),
        "pauseDialog": ref("pauseDialog"),
        "LevelFailDialog": ref("levelFailDialog"),
        "FreeModeBusDrop": ref("freeModeBusDrop"),
        "LevelFailFuelDialog": ref("levelFailFuelDialog"),
        "LevelCompleteDialog": ref("levelCompleteDialog"),
        "loading": ref("loading"),
        "controls": [path("HUD/Controls1"), path("HUD/Controls2")],
        "objectiveText": {"ref": "objectiveText", "component": "Text"},
        "Arrow": ref("arrowRig"),
        "SpawnPointsFreeMode": [path(f"FreeSpawnPoints/SpawnPoint{i}") for i in range(1, 9)],
        "controlsArr": [path("HUD/Controls1"), path("HUD/Controls2")],
        "ControlsButton": ref("controlsButton"),
        "control1": "gameplay/control1",
        "control2": "gameplay/control2",
        "nightSkyBox": "SkyNight",
        "DaySkyBox": "SkyDay",
        "Rain": ref("rain"),
        "SnowFall": ref("snowFall"),
        "main_cam": {"ref": "mainCamera", "component": "Camera"},
        "animatedCam": {"ref": "animatedCamera", "component": "Camera"},
        "directionalLight": ref("sun"),
        "TimeBar": ref("timeBar"),
        "WatchVideoDialogue": ref("watchVideoDialogue"),
        "TimeText": {"ref": "timeText", "component": "Text"},
        "GasBar": ref("gasBar"),
        "GasFiller": {"ref": "gasFiller", "component": "Image"},
        "GameOverText": {"ref": "gameOverText", "component": "Text"},
        "failReasonText": {"ref": "failReasonText", "component": "Text"},
        "levelTime": [float(e["time"]) for e in table],
        "levels": [path(e["group"]) for e in table],
        "SpownPoint": [path(e["spawn"]) for e in table],
        "BUS": ref("bus"),
        "PauseButton": ref("pauseButton"),
        "GearButton": {"path": "HUD/Gear/Face", "component": "Image"},
        "gearF": "hud/gear_f",
        "gearR": "hud/gear_r",
        "ReverseSound": ref("reverseSound"),
        "buttonClickSound": ref("clickSound"),
        "brakeSound": path("Bus/BrakeSound"),
        "Sound": ref("sounds"),
        "LevelCompelete": ref("levelCompleteJingle"),
        "LevelFail": ref("levelFailJingle"),
        "ThunderStorm": ref("thunderStorm"),
        "xpEachLevel": [int(e["reward"]) for e in table],
        "levelCopmText": {"ref": "levelCopmText", "component": "Text"},
        "levelWeather": [e["weather"] for e in table],
        "levelVehicle": level_vehicles(table),
        "levelObjective": [record(f"objective.level{e['level']}", e["objective"]["en"],
                                  e["objective"]["zh"]) for e in table],
    }
    controller = {k: v for k, v in controller.items() if v is not None}

    objects = [
        {"name": "Render Settings", "components": [
            {"type": "SceneRenderSettings", "ambientLight": "#6a7482", "skybox": "SkyDay"}]},
        {"id": "sun", "name": "Directional Light", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "lightType": "directional", "color": "#fff4e0", "intensity": 1.1,
             "shadows": "soft"}]},
        {"template": "world_map", "id": "world"},
        {"template": "level_groups", "id": "levels", "overrides": bay_overrides},
        {"template": "free_spawns", "id": "spawns"},
        {"template": "bus", "id": "bus", "position": spawn_position(root, first_spawn["spawn"]),
         "overrides": bus_overrides,
         "children": [{"name": "CameraMounts", "children": [
             {"id": "mountA", "name": "CabA", "position": [-0.75, 2.75, 4.3], "rotation": [5, 0, 0]},
             {"id": "mountB", "name": "CabB", "position": [-0.75, 2.3, 4.3], "rotation": [5, 0, 0]}]},
             arrow_rig(table), cut_scene_bus(), lamps.rig(), seated.soldiers(table, group_node)],
         # The bump against anything tagged "hurdle", and the roll guard of a hard turn.
         "components": [{"type": "Colliding"}, {"type": "safeTurn"}]},
        {"id": "mainCamera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -12],
         "components": [
             {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500, "depth": 0},
             {"type": "Skybox", "material": "SkyDay"},
             {"type": "CamSmoothFollow", "target": ref("bus"), "distance": 14, "height": 5.5,
              "fixtoCAMERA": {"ref": "mainCamera", "component": "CamFixTo"},
              "smoothCAMERA": {"ref": "mainCamera", "component": "CamSmoothFollow"}},
             {"type": "CamFixTo", "enabled": False, "Pos": ref("mountA"), "Pos1": ref("mountB")},
             {"type": "CameraShake"},
             # The switch bay, the hitch and the checkpoint turn it to the vehicle driven next.
             {"type": "FollowDrivenVehicle"}]},
        {"id": "animatedCamera", "name": "AnimatedCamera", "components": [
            {"type": "Camera", "enabled": False, "fieldOfView": 50, "farClipPlane": 1500, "depth": 1},
            {"type": "Skybox", "material": "SkyDay"}]},
        *weather(),
        {"id": "sounds", "name": "Sound", "children": [
            sound("reverseSound", "ReverseSound", "reverse_beep", loop=True, volume=0.6),
            sound("clickSound", "ButtonClick", "button_click")]},
        # Found by name by the stones and the bump; they mind the sound setting themselves.
        {"name": "HazardSounds", "children": [
            sound("explosionSound", "ExplosionSound", "explosion"),
            sound("bumpSound", "Colliding", "bump", volume=0.8)]},
        {"name": "Music", "children": [
            sound("levelCompleteJingle", "LevelCompelete", "level_complete", group="music"),
            sound("levelFailJingle", "LevelFail", "level_fail", group="music")]},
        {"id": "controller", "name": CONTROLLER, "components": [
            controller,
            {"type": "DisableSmoothFollow"},
            {"type": "AllEngineSounds", "engineSounds": [path("Bus/EngineSound"), path("Bus/BrakeSound"),
                                                         ref("reverseSound")]}]},
        # The switch bay and the hitch notify it when the level goes on in another vehicle.
        {"name": "MAIN", "components": [{"type": "VehicleHandover"}]},
        # A machine with little memory draws less: no sun shadows, a short view.
        {"name": "DeviceQuality", "components": [
            {"type": "changeQualityAtRunTime", "DirectionalLight": {"ref": "sun", "component": "Light"},
             "mainCamera": {"ref": "mainCamera", "component": "Camera"}}]},
        {"template": "hud_controls", "id": "hud", "overrides": hud_overrides},
        # The player's "OnScreenControls" setting: the touch pedals, steering and gear drawn or not.
        {"name": "OnScreenControls", "components": [
            {"type": "OnScreenControls",
             "controls": [path("HUD/Accelerator"), path("HUD/Brake"), path("HUD/Gear"),
                          path("HUD/Controls1"), path("HUD/Controls2")]}]},
        hud,
        dash_board(),
        {"template": "loading_overlay", "id": "loading"},
    ]
    # The mini-map, the dispatch strip and the frame-rate readout, with the pedal and gear moved
    # left of the map.
    objects += hud_extras.objects(bus=ref("bus"))
    hud_overrides.update(hud_extras.CONTROL_MOVES)
    doc = {"comment": "Generated by tools/scenes/make_gameplay.py: the scene of every career level and of "
                      "free drive. The level controller is on GameController; level times and rewards "
                      "come from assets/data/levels.json.",
           "objects": objects}
    registry_schema.require(doc, SCENE, [os.path.join(root, "assets", "templates"),
                                         registry_schema.TEMPLATES])
    return doc


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="the folder whose assets/ is read and written "
                                                "(default: the repository)")
    args = ap.parse_args()
    doc = build(args.out)
    lamps.materials(args.out)
    guide_arrow.write(args.out)
    out = os.path.join(args.out, SCENE)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
