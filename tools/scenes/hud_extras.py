"""The gameplay HUD's small animations, as scene objects for the gameplay generator:

    import hud_extras
    objects += hud_extras.objects(bus={"ref": "bus"})

- the mini-map: a camera straight above the bus rendering into the texture "minimap", drawn by
  GUIManager in the bottom-right corner over a framed plate, and over it MiniMapGuide's plain map
  of the roads, the way ahead and the current target;
- the dispatch strip under the fuel bar: a spinning coin, a typed message and a turning radio
  badge (HudRotateCoin, TextAnimation, rotateIt);
- the frame-rate readout under the top-right buttons (HCTest), on a canvas of its own because it
  survives scene loads.

Everything sits in the screen's corners and along its top edge, off the road and the bus.
`CONTROL_MOVES` moves the accelerator and the gear button left of the mini-map; the generator
merges them into the overrides of the HUD controls.
"""

from tools.lang.texts import localized

MINIMAP_TEXTURE = "minimap"
PANEL = "#141c26d0"

# The mini-map takes the bottom-right 256 x 256 pixels; the pedal and the gear stand left of it.
CONTROL_MOVES = {
    "Accelerator:RectTransform.anchoredPosition": [-270, 30],
    "Gear:RectTransform.anchoredPosition": [-400, 40],
}


def _rect(pos, size, anchor, pivot=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot is not None else anchor), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def _image(name, sprite, pos, size, anchor=(0.5, 0.5), extra=(), pivot=None):
    return {"name": name, "components": [_rect(pos, size, anchor, pivot),
                                         {"type": "Image", "sprite": sprite, "raycastTarget": False},
                                         *extra]}


def objects(bus):
    camera = {"id": "miniMapCamera", "name": "MiniMapCamera", "position": [0, 350, 0],
              "rotation": [90, 0, 0],
              "components": [
                  {"type": "Camera", "orthographic": True, "orthographicSize": 60,
                   "nearClipPlane": 1, "farClipPlane": 500, "depth": -1, "allowMSAA": False,
                   "clearFlags": "solidColor", "backgroundColor": "#2a3a2c",
                   "targetTexture": MINIMAP_TEXTURE, "targetTextureSize": [256, 256]},
                  {"type": "followMiniMap", "target": bus}]}
    top_left = (0, 1)
    strip = {"name": "Dispatch",
             "components": [_rect((215, -132), (480, 44), top_left), {"type": "Image", "color": PANEL,
                                                                     "raycastTarget": False}],
             "children": [
                 # The spinners turn about their own middle, so they stay in their places.
                 _image("Coin", "extras/coin", (24, -22), (32, 32), top_left,
                        [{"type": "HudRotateCoin"}], pivot=(0.5, 0.5)),
                 {"name": "Label",
                  "components": [_rect((48, -2), (96, 40), top_left),
                                 {"type": "Text", "text": "Dispatch: ", "fontSize": 20,
                                  "alignment": "middleLeft", "raycastTarget": False},
                                 localized("hud.dispatch", "Dispatch:", "调度：")]},
                 {"id": "dispatchText", "name": "Message",
                  "components": [_rect((146, -2), (282, 40), top_left),
                                 {"type": "Text", "text": "", "fontSize": 20,
                                  "alignment": "middleLeft", "raycastTarget": False},
                                 {"type": "TextAnimation", "arr": "Line 07 on schedule >>>",
                                  "MyText": {"ref": "dispatchText", "component": "Text"}},
                                 {"type": "AudioSource", "clip": "button_click",
                                  "playOnAwake": False}]},
                 _image("Radio", "extras/radio", (452, -22), (32, 32), top_left,
                        [{"type": "rotateIt", "speed": 0.1}], pivot=(0.5, 0.5)),
             ]}
    # The plate's rim shows around the map's top and left edges; the overlay draws the map on it.
    plate = _image("MiniMapFrame", "extras/minimap_frame", (6, -6), (268, 268), (1, 0))
    hud = {"id": "hudExtras", "name": "HudExtras",
           "components": [{"type": "Canvas", "sortOrder": 19, "referenceResolution": [1280, 720],
                           "matchWidthOrHeight": 0.5},
                          {"type": "GUIManager", "miniMapRenderTexture": MINIMAP_TEXTURE,
                           "MiniMapMaterial": "MiniMap", "offset": 10},
                          # Over the picture, in the same square: the roads in fixed colours,
                          # the way ahead and the current target, legible by night and in snow.
                          {"type": "MiniMapGuide",
                           "miniMapCamera": {"ref": "miniMapCamera", "component": "Camera"},
                           "offset": 10}],
           "children": [plate, strip]}
    fps = {"id": "frameRate", "name": "FrameRate",
           "components": [{"type": "Canvas", "sortOrder": 30, "referenceResolution": [1280, 720],
                           "matchWidthOrHeight": 0.5},
                          {"type": "HCTest", "text": {"ref": "fpsText", "component": "Text"}}],
           "children": [{"id": "fpsText", "name": "Readout",
                         "components": [_rect((-20, -108), (160, 28), (1, 1)),
                                        {"type": "Text", "text": "FPS: --", "fontSize": 18,
                                         "alignment": "middleRight", "color": "#ffffffc0",
                                         "raycastTarget": False}]}]}
    return [camera, hud, fps]
