"""The daily-reward window of the main menu, as scene nodes for the menu generator.

    import daily_rewards
    canvas_children += daily_rewards.nodes(cash_text={"ref": "cash"}, level_panel=None)
    home_children.append(daily_rewards.open_button((30, -30)))

`nodes()` returns the objects to put under the menu's canvas (after the panels, so the window
lies on top of them): the calendar with its seven rewards, the window (hidden until opened) with
its reward panel, and the reminder that invites the player back. `open_button()` is the button
that opens the window, with a badge while a reward is waiting. Its pictures come from
tools/sprites/make_extras_sprites.py.
"""

from tools.lang.texts import localized

WINDOW_ID = "dailyRewards"
PANEL = "#141c26f0"
TILE = "#243244ff"
SHADE = "#000000a0"
TITLE = "#ffd200"

# Day 1 first: unit, amount, picture.
REWARDS = [
    ("Coins", 500, "extras/reward_coins"),
    ("Coins", 1000, "extras/reward_coins"),
    ("Level", 2, "extras/reward_level"),
    ("Coins", 1500, "extras/reward_coins"),
    ("Vehicle", 3, "extras/reward_bus"),
    ("Coins", 2500, "extras/reward_coins"),
    ("Vehicle", 5, "extras/reward_bus"),
]

REMINDER_HOURS = 24
REMINDER_TEXT = "Your daily reward is waiting at the depot!"


def _rect(pos, size, anchor=(0.5, 0.5), pivot=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot is not None else anchor), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def _fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def _label(name, en, zh, pos, size, font=28, color="#ffffff", oid=None):
    comps = [_rect(pos, size), {"type": "Text", "text": en, "fontSize": font,
                                "alignment": "middleCenter", "color": color, "raycastTarget": False}]
    if en or zh:
        words = "".join(c for c in en.lower() if c.isalnum())
        comps.append(localized("daily." + (words or name.lower()), en, zh))
    o = {"name": name, "components": comps}
    if oid:
        o["id"] = oid
    return o


def _call(op):
    return {"target": {"ref": WINDOW_ID}, "component": "DailyRewardWindow", "op": op}


def _button(name, en, zh, op, pos, size=(240, 70), oid=None, font=28):
    o = {"name": name, "components": [_rect(pos, size), {"type": "Image", "sprite": "ui/button"},
                                      {"type": "Button", "onClick": [_call(op)]}],
         "children": [_label("Label", en, zh, (0, 0), size, font=font)]}
    if oid:
        o["id"] = oid
    return o


def _tile(day, x):
    return {"id": f"dailyDay{day}", "name": f"Day{day}",
            "components": [_rect((x, 50), (112, 168)), {"type": "Image", "color": TILE,
                                                        "raycastTarget": False}],
            "children": [
                _label("Day", f"Day {day}", f"第{day}天", (0, 62), (108, 32), font=20, color=TITLE),
                {"name": "Picture", "components": [_rect((0, 6), (76, 76)),
                                                   {"type": "Image", "raycastTarget": False}]},
                {"name": "Amount", "components": [
                    _rect((0, -52), (108, 30)),
                    {"type": "Text", "text": "", "fontSize": 22, "alignment": "middleCenter",
                     "raycastTarget": False}]},
                {"name": "Claimed", "active": False, "components": [
                    _rect((30, 30), (40, 40)), {"type": "Image", "sprite": "extras/tick",
                                                "raycastTarget": False}]},
                {"name": "Next", "active": False, "components": [
                    _rect((0, -80), (112, 6)), {"type": "Image", "color": TITLE,
                                                "raycastTarget": False}]},
            ]}


def _claim_button(pos):
    """Claim: through an advert where there are adverts, straight away where there are none."""
    size = (300, 76)
    button = _button("Claim", "Watch & claim", "观看并领取", "ClaimButtonClicked", pos, size=size,
                     oid="dailyClaim")
    button["children"][0]["components"].append({"type": "AdvertOffer"})
    plain = _label("ClaimLabel", "Claim", "领取", (0, 0), size)
    plain["components"].append({"type": "AdvertOffer", "shownWithoutAdverts": True})
    button["children"].append(plain)
    return button


def open_button(pos, anchor=(0, 1)):
    """The button that opens the window: a parcel and "Daily reward", with a badge while a
    reward is waiting."""
    size = (250, 80)
    return {"name": "DailyRewardButton",
            "components": [_rect(pos, size, anchor), {"type": "Image", "sprite": "ui/button"},
                           {"type": "Button", "onClick": [_call("Open")]}],
            "children": [
                {"name": "Icon", "components": [_rect((-88, 0), (56, 56)),
                                                {"type": "Image", "sprite": "extras/gift",
                                                 "raycastTarget": False}]},
                _label("Label", "Daily reward", "每日奖励", (28, 0), (180, 60), font=26),
                {"id": "dailyBadge", "name": "Badge", "active": False,
                 "components": [_rect((112, 28), (30, 30)),
                                {"type": "Image", "color": "#e03030", "raycastTarget": False}],
                 "children": [_label("Mark", "!", "!", (0, 0), (30, 30), font=22)]},
            ]}


def nodes(cash_text=None, level_panel=None):
    """The calendar, the window and the reminder, for the menu canvas. `cash_text` is the Text
    the window refreshes after a cash reward, `level_panel` the object told "RemoveLevelLocked"
    after a level reward (either may be None)."""
    step = 122
    tiles = [_tile(d, (d - 4) * step) for d in range(1, len(REWARDS) + 1)]
    window = {"id": "dailyWindow", "name": "Window", "active": False,
              "components": [_fill(), {"type": "Image", "color": SHADE}],
              "children": [{"name": "Panel", "components": [_rect((0, 0), (920, 540)),
                                                             {"type": "Image", "color": PANEL}],
                            "children": [
                  _label("Title", "Daily Rewards", "每日奖励", (0, 220), (600, 56), font=40, color=TITLE),
                  {"id": "dailyClose", "name": "Close",
                   "components": [_rect((420, 230), (64, 64)), {"type": "Image", "sprite": "ui/button"},
                                  {"type": "Button", "onClick": [_call("CloseButtonClicked")]}],
                   "children": [_label("Label", "X", "X", (0, 0), (64, 64), font=30)]},
                  *tiles,
                  _label("Status", "", "", (0, -100), (860, 40), font=26, oid="dailyStatus"),
                  _claim_button((0, -180)),
                  _button("Later", "Later", "稍后", "CloseButtonClicked", (-330, -180),
                          size=(180, 64), oid="dailyLater", font=24),
              ]}]}
    reward_panel = {"id": "dailyRewardPanel", "name": "RewardPanel", "active": False,
                    "components": [_fill(), {"type": "Image", "color": SHADE}],
                    "children": [{"name": "Panel", "components": [_rect((0, 0), (520, 380)),
                                                                   {"type": "Image", "color": PANEL}],
                                  "children": [
                        {"id": "dailyRewardImage", "name": "Picture",
                         "components": [_rect((0, 70), (150, 150)),
                                        {"type": "Image", "raycastTarget": False}]},
                        _label("Message", "", "", (0, -40), (480, 50), font=32, color=TITLE,
                               oid="dailyRewardText"),
                        _button("Ok", "OK", "确定", "CloseRewardPanel", (0, -130), oid="dailyRewardOk"),
                    ]}]}
    window["children"].append(reward_panel)
    root = {"id": WINDOW_ID, "name": "DailyRewards",
            "components": [
                _fill(),
                {"type": "DailyRewardCalendar",
                 "rewards": [{"unit": u, "amount": a, "picture": p} for u, a, p in REWARDS]},
                {"type": "DailyRewardWindow",
                 "calendar": {"ref": WINDOW_ID, "component": "DailyRewardCalendar"},
                 "calendarWindow": {"ref": "dailyWindow"},
                 "rewardPanel": {"ref": "dailyRewardPanel"},
                 "rewardText": {"ref": "dailyRewardText", "component": "Text"},
                 "rewardImage": {"ref": "dailyRewardImage", "component": "Image"},
                 "claimButton": {"ref": "dailyClaim", "component": "Button"},
                 "closeButton": {"ref": "dailyClose"},
                 "closeButton2": {"ref": "dailyLater"},
                 "rewardCloseButton": {"ref": "dailyRewardOk"},
                 "statusText": {"ref": "dailyStatus", "component": "Text"},
                 "cashText": cash_text,
                 "levelPanel": level_panel,
                 "days": [{"ref": f"dailyDay{d}"} for d in range(1, len(REWARDS) + 1)],
                 "readyBadge": {"ref": "dailyBadge"}},
                {"type": "DailyNotification", "Hours": REMINDER_HOURS, "MessageText": REMINDER_TEXT},
            ],
            "children": [window]}
    return [root]
