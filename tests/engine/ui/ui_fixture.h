/*
 * Builds canvases and widgets through the ordinary object calls, feeds pointer events to the
 * world's Input, and records what reaches the widgets as lines of text. A test makes a canvas,
 * puts rectangles or images under it, has a Journal watch them and then sends events. Events wait
 * in Input until a frame runs, so a test that calls pointer must run the frame itself, while tap
 * does so on its own.
 */
#pragma once
// Small canvases built in code for the UI tests.
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_hooks.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/world.h"

#include <string>
#include <vector>

namespace ui_test {

using namespace engine;

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

inline GameObject* canvas(World& w, const char* name = "Canvas", int sortOrder = 0) {
    GameObject* o = w.createObject(name);
    o->addComponent<Canvas>()->sortOrder = sortOrder;
    return o;
}

// A rectangle centred on its anchor point by default.
inline GameObject* rect(World& w, GameObject* parent, const char* name, Vec2 position, Vec2 size,
                        Vec2 anchor = Vec2(0.5f), Vec2 pivot = Vec2(0.5f)) {
    GameObject* o = w.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    // With both anchors on one point, sizeDelta is the size itself; with the anchors apart it
    // would be added to the span between them.
    rt->sizeDelta = size;
    return o;
}

inline GameObject* image(World& w, GameObject* parent, const char* name, Vec2 position, Vec2 size) {
    GameObject* o = rect(w, parent, name, position, size);
    o->addComponent<Image>();
    return o;
}

// Everything the pointer did to the objects it watches, in order: "Name.down@x,y", "Name.click".
struct Journal {
    std::vector<std::string> lines;

    // The hooks keep a pointer to this Journal, so it must stay in place for as long as events can
    // arrive. The name is copied now, and a later rename does not show in the lines.
    void watch(GameObject* o) {
        std::string n = o->name();
        auto at = [](const PointerEventData& e) {
            // Coordinates are cut to whole numbers, so 640.9 is recorded as 640.
            return "@" + std::to_string(int(e.position.x)) + "," +
                   std::to_string(int(e.position.y));
        };
        auto& hooks = PointerHooks::of(*o);
        hooks.addPointerDown(
            [this, n, at](const PointerEventData& e) { lines.push_back(n + ".down" + at(e)); });
        hooks.addDrag(
            [this, n, at](const PointerEventData& e) { lines.push_back(n + ".drag" + at(e)); });
        hooks.addPointerUp(
            [this, n, at](const PointerEventData& e) { lines.push_back(n + ".up" + at(e)); });
    }
    void watchClicks(GameObject* o) {
        std::string n = o->name();
        Button* b = o->getComponent<Button>();
        // A button that is already there is reused, so the settings a test gave it still apply.
        if (!b) b = o->addComponent<Button>();
        b->addListener([this, n] { lines.push_back(n + ".click"); });
    }
};

inline void pointer(World& w, int id, PointerPhase phase, Vec2 at) {
    w.system<Input>().pointerEvent(id, phase, at);
}

inline void tap(World& w, Vec2 at, int id = 0) {
    // Press and release go into the same frame, so a resulting click is already in the journal
    // when tap returns.
    pointer(w, id, PointerPhase::Down, at);
    pointer(w, id, PointerPhase::Up, at);
    w.frame(kFrame);
}

}  // namespace ui_test
