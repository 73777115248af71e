"""The store channel's buttons and the consent dialog of the main menu, as scene nodes for the menu
generator: `publisher_row()` goes along the bottom of the main panel (ButtonMgr on each button
decides at start whether the channel wants it), `consent_dialog()` over everything until the
player answers it.
"""
from tools.lang.texts import localized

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


def publisher_row(exit_clicks=None):
    """The store channel's buttons along the bottom of the home panel, and the age notice and
    badge at its top left. Which of them show is the channel's choice (ButtonMgr). `exit_clicks`,
    when given, replaces what the Exit button does (the menu asks before the game ends)."""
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
    if exit_clicks is not None:
        exit_button = next(b for b in buttons if b["name"] == "Exit")
        exit_button["components"][2]["onClick"] = list(exit_clicks)
    age_notice = publisher_button(
        "AgeNotice", "AGE", "ClickAge", "publisher.ageNotice", "", "", (0, 0), width=220,
        children=[{"name": "img", "components": [rect((-74, 0), (48, 48)),
                                                 {"type": "Image", "sprite": "ui/button",
                                                  "raycastTarget": False}]},
                  {"name": "Text", "components": [fill_parent(), text("Age notice", 22),
                                                  localized("publisher.ageNotice", "Age notice",
                                                            "适龄提示")]}])
    # Right of the menu's sidebar, clear of its title.
    age_notice["components"][0] = rect((548, -30), (220, 56), anchor=(0, 1), pivot=(0, 1))
    badge = publisher_button("AgeBadge", "AgeBt", "ClickAge", "", "", "", (0, 0), children=[],
                             image="ui/button")
    badge["components"][0] = rect((788, -26), (64, 64), anchor=(0, 1), pivot=(0, 1))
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
