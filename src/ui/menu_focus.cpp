/*
 * Turns key presses into focus moves, slider steps and button clicks. update handles one action
 * per frame, in a fixed order: back key, focused slider, navigation, then click. canPress is the
 * shared test behind all of them and is asked again at each use, because panels open and close
 * between frames. lateUpdate then repairs a lost focus and lays the highlight over the focused
 * button. Nothing is shown until a key sets shown_, which is not cleared afterwards.
 */
#include "ui/menu_focus.h"

#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "engine/scene/world.h"

#include <cmath>
#include <limits>

namespace {

using engine::Vec2;

std::optional<engine::ScreenCorners> cornersOf(engine::GameObject& o) {
    auto rect = engine::ui::layOut(o);
    if (!rect) return std::nullopt;
    return engine::ui::corners(o, *rect);
}

bool anyDown(const engine::Input& in, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (in.keyDown(k)) return true;
    return false;
}

}  // namespace

void MenuFocus::start() {
    if (highlight) highlight->gameObject().setActive(false);
}

// A button without a layout rectangle counts as not pressable. The event system must name this
// very button as the handler at its centre, so one covered there by something else that handles
// the press fails.
bool MenuFocus::canPress(engine::Button& b) {
    if (!b.isActiveAndEnabled() || !b.interactable) return false;
    auto c = cornersOf(b.gameObject());
    if (!c) return false;
    auto& es = world().system<engine::EventSystem>();
    return es.handlerAt(engine::ui::center(*c)) == &b.gameObject();
}

std::vector<engine::Button*> MenuFocus::pressable() {
    std::vector<engine::Button*> out;
    for (engine::Button* b : gameObject().getComponentsInChildren<engine::Button>())
        if (canPress(*b)) out.push_back(b);
    return out;
}

std::string MenuFocus::focusedPath() const {
    return focused_ ? focused_->gameObject().path() : std::string("nothing");
}

void MenuFocus::move(Vec2 direction) {
    auto candidates = pressable();
    if (candidates.empty()) return;
    // With no usable focus the direction is ignored and the first candidate is taken.
    if (!focused_ || !canPress(*focused_)) {
        focused_ = candidates.front();
        return;
    }
    auto from = cornersOf(focused_->gameObject());
    if (!from) return;
    const Vec2 at = engine::ui::center(*from);
    engine::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Button* b : candidates) {
        if (b == focused_.get()) continue;
        auto c = cornersOf(b->gameObject());
        if (!c) continue;
        const Vec2 d = engine::ui::center(*c) - at;
        const float along = d.x * direction.x + d.y * direction.y;
        // Projecting the offset on the direction drops buttons behind, level with, or less than
        // one unit ahead of the focus.
        if (along < 1) continue;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // Straight ahead beats diagonal: a button in the same row or column wins over a nearer
        // one off to the side.
        const float score = along + 2.5f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) focused_ = best;
}

void MenuFocus::step(int by) {
    auto candidates = pressable();
    if (candidates.empty()) return;
    int index = -1;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] == focused_.get()) index = int(i);
    const int n = int(candidates.size());
    // Adding n before the second remainder keeps the index from going negative: with 3 buttons,
    // stepping back from 0 gives 2. A focus not in the list enters at the first button going
    // forward, at the last going back.
    index = index < 0 ? (by > 0 ? 0 : n - 1) : ((index + by) % n + n) % n;
    focused_ = candidates[size_t(index)];
}

void MenuFocus::hold(bool held) {
    // Only the change from held to free records the frame, so a repeated hold(false) swallows no
    // further keys.
    if (held_ && !held) heldUntilFrame_ = world().time().frameCount();
    held_ = held;
}

void MenuFocus::update() {
    auto* input = world().findSystem<engine::Input>();
    if (!input) return;
    const engine::Input& in = *input;
    // A dialog that takes the next key for itself (a key being bound) holds the focus; the key
    // that ends the hold belongs to that dialog too, so this frame is skipped as well.
    if (held_ || heldUntilFrame_ == world().time().frameCount()) return;

    if (in.backPressed() || in.keyDown("PadB")) {
        // List order is priority; null entries and buttons that can't be pressed now are passed
        // over.
        for (const auto& b : backButtons) {
            if (b && canPress(*b)) {
                engine::log::debug("back key: {}", b->gameObject().path());
                b->click();
                return;
            }
        }
        engine::log::debug("back key: nothing to go back to here");
        return;
    }

    // Left and right move a focused slider instead of the focus.
    if (focused_ && canPress(*focused_)) {
        if (auto* slider = focused_->gameObject().getComponent<engine::Slider>()) {
            // by stays 0 for other keys, which fall through, so up, down and Tab can still leave
            // the slider.
            const int by = anyDown(in, {"Left", "A", "PadLeft"}) ? -1 : anyDown(in, {"Right", "D", "PadRight"}) ? 1 : 0;
            if (by != 0) {
                shown_ = true;
                slider->stepBy(by);
                return;
            }
        }
    }

    const bool shift = in.key("Left Shift") || in.key("Right Shift");
    bool navigated = true;
    if (anyDown(in, {"Up", "W", "PadUp"})) move({0, 1});
    else if (anyDown(in, {"Down", "S", "PadDown"})) move({0, -1});
    else if (anyDown(in, {"Left", "A", "PadLeft"})) move({-1, 0});
    else if (anyDown(in, {"Right", "D", "PadRight"})) move({1, 0});
    else if (in.keyDown("Tab")) step(shift ? -1 : 1);
    else navigated = false;
    if (navigated) {
        shown_ = true;
        return;
    }

    if (anyDown(in, {"Return", "Keypad Enter", "Space", "PadA"})) {
        shown_ = true;
        if (!focused_ || !canPress(*focused_)) {
            // The focus is missing or unusable here, so move ignores the zero direction and picks
            // the first pressable button.
            move({0, 0});
            return;  // the first press only shows where the focus is
        }
        engine::log::debug("focus: clicks {}", focusedPath());
        focused_->click();
    }
}

void MenuFocus::lateUpdate() {
    // What was focused may have gone (its panel closed): the focus moves to the new panel.
    if (shown_ && (!focused_ || !canPress(*focused_))) {
        // Cleared first, so with nothing pressable the highlight hides; shown_ stays true, and the
        // focus returns once a button can be pressed.
        focused_ = nullptr;
        auto candidates = pressable();
        if (!candidates.empty()) focused_ = candidates.front();
    }
    placeHighlight();
}

void MenuFocus::placeHighlight() {
    if (!highlight) return;
    engine::GameObject& frame = highlight->gameObject();
    if (!shown_ || !focused_) {
        if (frame.activeSelf()) frame.setActive(false);
        return;
    }
    auto c = cornersOf(focused_->gameObject());
    auto* canvas = engine::ui::rootCanvas(gameObject());
    if (!c || !canvas) return;
    const float scale = canvas->scaleFactor();
    // The scale is a divisor below, so zero must not get through.
    if (scale <= 0) return;
    Vec2 lo((*c)[0].x, (*c)[0].y), hi((*c)[2].x, (*c)[2].y);
    // Anchored at the corner with a centred pivot, the position is simply the button's centre in
    // canvas units.
    highlight->anchorMin = highlight->anchorMax = {0, 0};
    highlight->pivot = {0.5f, 0.5f};
    // At scale 2, corners (100, 100) and (300, 200) give position (100, 75) and, with margin 10,
    // size (120, 70).
    highlight->anchoredPosition = (lo + hi) * 0.5f / scale;
    highlight->sizeDelta = (hi - lo) / scale + Vec2(2 * highlightMargin);
    if (!frame.activeSelf()) frame.setActive(true);
}

void MenuFocus::describe(engine::TypeBuilder<MenuFocus>& t) {
    t.field("highlight", &MenuFocus::highlight)
        .field("highlightMargin", &MenuFocus::highlightMargin)
        .field("backButtons", &MenuFocus::backButtons);
}

BUSLINE_COMPONENT(MenuFocus);
