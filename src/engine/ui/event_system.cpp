/*
 * Turns pointer and key input into presses, drags, releases and clicks on widgets, and lists the
 * graphics to draw. Each input call lays out the canvases, delivers the queued pointer events in
 * order, steps the key controls and then recomputes the highlight, so the highlight reflects what
 * the clicks changed. Pointers and keys share press and release, which use countedOnButton to keep
 * a Button's press count balanced. Hooks and click handlers can change the scene or these lists,
 * so much of the code works on copies and looks things up again afterwards.
 */
#include "engine/ui/event_system.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/key_control.h"
#include "engine/ui/pointer_hooks.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Checks every component of the type, so a disabled one in front does not hide an enabled one
// behind it.
template <typename T>
T* enabledOn(GameObject& o) {
    for (T* c : o.getComponents<T>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Sibling indices from the root down: comparing two of them orders objects as the hierarchy does.
std::vector<size_t> hierarchyKey(const GameObject& o, const World& world) {
    // The second child of the third root gets {2, 1}. A parent's key is a prefix of its children's
    // keys and so sorts before them.
    std::vector<size_t> key;
    for (const GameObject* at = &o; at; at = at->parent()) {
        const auto& siblings = at->parent() ? at->parent()->children() : world.roots();
        size_t i = 0;
        while (i < siblings.size() && siblings[i].get() != at) ++i;
        key.push_back(i);
    }
    // The climb collected indices from the object upwards, but the comparison needs the root's
    // index first.
    std::reverse(key.begin(), key.end());
    return key;
}

// Channels are not clamped, so a tint above 1 can brighten the graphic.
Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world), input_(world.system<Input>()) {}

void EventSystem::addCanvas(Canvas& c) {
    // A canvas listed twice would be laid out and drawn twice, so a repeated add is ignored.
    for (auto& r : canvases_)
        if (r.get() == &c) return;
    canvases_.emplace_back(&c);
}

void EventSystem::removeCanvas(Canvas& c) {
    // Also sweeps out references whose canvas no longer exists.
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

void EventSystem::addKeyControl(KeyControl& k) {
    for (auto& r : keyControls_)
        if (r.get() == &k) return;
    keyControls_.emplace_back(&k);
}

void EventSystem::removeKeyControl(KeyControl& k) {
    if (k.pressed_ && !k.gameObject().destroyPending()) {
        // Let go without a click, so a control hidden while its key is held is not stuck down.
        Pointer p{kKeyPointer, k.pressed_, k.pressedAt_, k.pressedAt_, k.pressedButton_};
        // Cleared before release, because an Up hook that disables this control again would come
        // back here and must find nothing left to let go.
        k.pressed_.reset();
        release(p, p.position, nullptr);
    }
    std::erase_if(keyControls_, [&](const Ref<KeyControl>& r) { return !r || r.get() == &k; });
}

std::vector<Canvas*> EventSystem::drawnCanvases() {
    // Dropping dead references first is what lets the loop below use each pointer without a null
    // check.
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    std::vector<std::pair<Canvas*, std::vector<size_t>>> roots;
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        // A canvas nested in another is left out here because the walk of its root canvas already
        // reaches it.
        if (c->isActiveAndEnabled() && ui::rootCanvas(c->gameObject()) == c)
            roots.emplace_back(c, hierarchyKey(c->gameObject(), world_));
    }
    // Compares sortOrder first and hierarchy position second, so canvases of equal order draw as
    // they stand in the tree.
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        if (a.first->sortOrder != b.first->sortOrder)
            return a.first->sortOrder < b.first->sortOrder;
        return a.second < b.second;
    });
    std::vector<Canvas*> out;
    for (auto& [c, key] : roots) out.push_back(c);
    return out;
}

// Visits every enabled graphic of the drawn canvases, bottom first, with its laid-out rectangle.
template <typename Visit>
void EventSystem::forEachGraphic(Visit&& visit) {
    for (Canvas* canvas : drawnCanvases()) {
        auto walk = [&](auto& self, GameObject& o, const LocalRect& rect) -> void {
            // Indexed and without a copy of the list: this runs for every widget every frame.
            for (size_t i = 0; i < o.components().size(); ++i)
                if (auto* g = dynamic_cast<Graphic*>(o.components()[i].get());
                    g && g->isActiveAndEnabled())
                    visit(*g, o, rect, *canvas);
            // Indexed: a visit must not change the hierarchy, but stay safe if it grows.
            for (size_t i = 0; i < o.children().size(); ++i) {
                GameObject& child = *o.children()[i];
                if (!child.activeInHierarchy()) continue;
                // A nested canvas that is disabled hides its whole subtree, not just itself.
                if (auto* nested = ui::exactComponent<Canvas>(child); nested && !nested->enabled())
                    continue;
                // placeIn works from the parent's rectangle, so each parent must be placed before
                // its children.
                self(self, child, ui::placeIn(child, rect));
            }
        };
        walk(walk, canvas->gameObject(), canvas->placeOnScreen());
    }
}

// Must skip the same subtrees as forEachGraphic, or the widgets placed here would differ from
// those drawn and hit.
void EventSystem::layOutCanvases() {
    for (Canvas* canvas : drawnCanvases()) {
        auto walk = [](auto& self, GameObject& o, const LocalRect& rect) -> void {
            for (size_t i = 0; i < o.children().size(); ++i) {
                GameObject& child = *o.children()[i];
                if (!child.activeInHierarchy()) continue;
                if (auto* nested = ui::exactComponent<Canvas>(child); nested && !nested->enabled())
                    continue;
                self(self, child, ui::placeIn(child, rect));
            }
        };
        walk(walk, canvas->gameObject(), canvas->placeOnScreen());
    }
}

GameObject* EventSystem::raycast(Vec2 screenPosition) {
    GameObject* hit = nullptr;
    forEachGraphic([&](Graphic& g, GameObject& o, const LocalRect& rect, Canvas&) {
        // Graphics arrive bottom first, so each later hit replaces the earlier one and the topmost
        // remains.
        if (g.raycastTarget && ui::contains(ui::corners(o, rect), screenPosition)) hit = &o;
    });
    return hit;
}

GameObject* EventSystem::handlerOf(GameObject* o) {
    for (GameObject* at = o; at; at = at->parent()) {
        // An inactive object is passed over, and the search goes on to its parents.
        if (!at->activeInHierarchy()) continue;
        if (enabledOn<Button>(*at) || enabledOn<PointerHooks>(*at)) return at;
    }
    return nullptr;
}

GameObject* EventSystem::handlerAt(Vec2 screenPosition) {
    return handlerOf(raycast(screenPosition));
}

std::vector<UiDrawItem> EventSystem::drawList() {
    std::vector<UiDrawItem> items;
    forEachGraphic([&](Graphic& g, GameObject& o, const LocalRect& rect, Canvas& canvas) {
        UiDrawItem item;
        item.graphic = &g;
        item.corners = ui::corners(o, rect);
        item.color = g.color;
        if (auto* b = enabledOn<Button>(o)) item.color = times(item.color, b->tint());
        // The absolute value keeps the scale positive for a mirrored widget.
        item.pixelScale = std::abs(o.transform().lossyScale().x);
        item.sortOrder = canvas.sortOrder;
        items.push_back(item);
    });
    return items;
}

// The result points into pointers_, so it is valid only until a pointer is added or removed.
EventSystem::Pointer* EventSystem::findPointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// KeyControl presses are not stored in pointers_, so this and the queries below cover only
// pointers that came through pointerDown.
bool EventSystem::isPointerDown(int id) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [id](const Pointer& p) { return p.id == id; });
}

GameObject* EventSystem::pressedBy(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return p.pressed.get();
    return nullptr;
}

// If several pointers hold the handler, the one that went down first is returned.
std::optional<int> EventSystem::pointerPressing(const GameObject& handler) const {
    for (auto& p : pointers_)
        if (p.pressed.get() == &handler) return p.id;
    return std::nullopt;
}

std::optional<Vec2> EventSystem::pointerPosition(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return p.position;
    return std::nullopt;
}

void EventSystem::press(Pointer& p, GameObject* handler) {
    p.pressed = handler;
    if (!handler) return;
    if (auto* b = enabledOn<Button>(*handler); b && b->interactable) {
        ++b->presses_;
        // Remembers that this press was counted. The button may change between interactable and
        // not before the release, which must undo only what was added here.
        p.countedOnButton = true;
    }
    // Hooks hear of the press even when a Button on the same object is not interactable.
    if (auto* hooks = enabledOn<PointerHooks>(*handler))
        hooks->fire(PointerHooks::Kind::Down, {p.id, p.position, p.pressPosition, Vec2(0)});
}

void EventSystem::release(Pointer& p, Vec2 at, GameObject* clickOver) {
    Vec2 delta = at - p.position;
    p.position = at;
    GameObject* handler = p.pressed.get();
    // A press on empty screen, or on an object that is gone or going, ends here with no Up event.
    if (!handler || handler->destroyPending()) return;
    // Uses getComponent rather than enabledOn so that a disabled button is found too. The test for
    // a positive count is needed because Button::onDisable has already reset it to zero.
    if (p.countedOnButton)
        if (auto* b = handler->getComponent<Button>(); b && b->presses_ > 0) --b->presses_;
    if (auto* hooks = enabledOn<PointerHooks>(*handler))
        hooks->fire(PointerHooks::Kind::Up, {p.id, at, p.pressPosition, delta});
    // The hooks may have hidden or destroyed what was pressed.
    if (clickOver == handler && p.pressed && handler->activeInHierarchy())
        if (auto* b = enabledOn<Button>(*handler)) b->click();
}

void EventSystem::pointerDown(int id, Vec2 at) {
    if (findPointer(id)) {
        log::warn("UI: pointer {} went down again without going up; its earlier press is released",
                  id);
        // This is a full release at the new position, so it clicks the button if that position is
        // still over the pressed object.
        pointerUp(id, at);
    }
    GameObject* handler = handlerAt(at);
    pointers_.push_back({id, nullptr, at, at, false});
    // press works on a copy because a Down hook may add or remove pointers and so move the stored
    // element. The pointer is already listed by then, and the result is written back only if it is
    // still there.
    Pointer p = pointers_.back();
    press(p, handler);
    if (Pointer* stored = findPointer(id)) *stored = p;
}

void EventSystem::pointerMove(int id, Vec2 at) {
    Pointer* p = findPointer(id);
    if (!p || at == p->position) return;
    // Built before position is overwritten, since the delta is measured from the previous
    // position: a move from (10, 10) to (15, 10) reports (5, 0).
    PointerEventData e{id, at, p->pressPosition, at - p->position};
    // Stored before the hook fires, because the hook may change pointers_ and leave p dangling.
    p->position = at;
    GameObject* handler = p->pressed.get();
    if (!handler) return;
    if (auto* hooks = enabledOn<PointerHooks>(*handler)) hooks->fire(PointerHooks::Kind::Drag, e);
}

void EventSystem::pointerUp(int id, Vec2 at) {
    Pointer* stored = findPointer(id);
    if (!stored) return;
    Pointer p = *stored;
    // Removed before release, so handlers already see the pointer as up and a nested pointerUp for
    // the same id does nothing.
    std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    // The object under the pointer is found before the Up hook fires, so widgets the hook shows or
    // moves do not change what is clicked.
    release(p, at, handlerAt(at));
}

namespace {
bool equalsNoCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

void EventSystem::stepKeyControls() {
    // Only the controls live when the frame's keys came in take them: a click that shows another
    // control bound to the same key (the two buttons of a switch) must not click that one too.
    // And a key press goes to one control: the one shown last (a dialog over the HUD button that
    // shares its key), so the newest controls come first and a press they took is spent.
    std::vector<Ref<KeyControl>> controls;
    for (auto& ref : keyControls_)
        if (ref && ref->isActiveAndEnabled()) controls.push_back(ref);
    std::vector<std::string_view> spent;
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        KeyControl* k = it->get();
        // Checked again because a control handled earlier in this loop may have disabled or
        // destroyed this one.
        if (!k || !k->isActiveAndEnabled()) continue;
        bool held = false, wentDown = false;
        std::vector<std::string_view> fresh;
        for (const std::string& key : k->activeKeys()) {
            held = held || input_.key(key);
            // Key names are compared without regard to case, so a press taken under "Space" is
            // also spent for a control bound to "space".
            if (input_.keyDown(key) &&
                std::none_of(spent.begin(), spent.end(),
                             [&](std::string_view s) { return equalsNoCase(s, key); }))
                fresh.push_back(key);
        }
        wentDown = !fresh.empty();
        // Nothing held, nothing pressed: the usual frame for every control, which needs no
        // handler and no layout.
        if (!k->pressed_ && !wentDown && (k->mode == KeyMode::Click || !held)) continue;
        GameObject* handler = handlerOf(&k->gameObject());
        Button* button = handler ? enabledOn<Button>(*handler) : nullptr;
        // An object with only PointerHooks is usable, while a Button that is not interactable
        // blocks the key even if hooks sit beside it.
        bool usable = handler && (!button || button->interactable);
        Vec2 at(0);
        // Key events have no position of their own, so they report the centre of the handler, or
        // (0, 0) when it cannot be laid out.
        if (handler)
            if (auto rect = ui::layOut(*handler)) at = ui::center(ui::corners(*handler, *rect));

        // A held press ends when the key comes up, when the handler becomes unusable, or when the
        // nearest handler is now a different object. Only a handler that is still usable and
        // unchanged gets the click.
        if (k->pressed_ && (!held || !usable || k->pressed_.get() != handler)) {
            // A release over the control clicks it, as a lifted finger would.
            Pointer p{kKeyPointer, k->pressed_, at, at, k->pressedButton_};
            GameObject* was = k->pressed_.get();
            // Cleared first, so a hook or click that disables this control does not release the
            // same press a second time.
            k->pressed_.reset();
            release(p, at, usable && was == handler ? handler : nullptr);
        }
        if (!usable || (!wentDown && (k->mode == KeyMode::Click || !held))) continue;
        // Pressing again on each frame of a hold would raise the button's count every time, while
        // a single release lowers it once.
        if (k->mode == KeyMode::Hold && k->pressed_) continue;
        // Keys are spent only once a press is really taken, so an unusable control leaves them to
        // the older ones.
        spent.insert(spent.end(), fresh.begin(), fresh.end());
        Pointer p{kKeyPointer, nullptr, at, at, false};
        press(p, handler);
        if (k->mode == KeyMode::Click || !held) {
            release(p, at, handler);  // a click, or a tap shorter than a frame
        } else {
            // Keeps what the later release needs: the pressed object and whether its button was
            // counted.
            k->pressed_ = p.pressed;
            k->pressedButton_ = p.countedOnButton;
            k->pressedAt_ = at;
        }
    }
}

void EventSystem::input() {
    // Lay out every canvas even when nothing is touched, so widgets' world positions follow the
    // screen size.
    layOutCanvases();
    for (const PointerEvent& e : input_.takePointerEvents()) {
        // Every mouse event updates the position, presses and releases included, so the highlight
        // follows a click that came without a move.
        if (e.id == kMousePointer) mouse_ = e.position;
        switch (e.phase) {
            case PointerPhase::Down:
                pointerDown(e.id, e.position);
                break;
            case PointerPhase::Move:
                pointerMove(e.id, e.position);
                break;
            case PointerPhase::Up:
                pointerUp(e.id, e.position);
                break;
        }
    }
    stepKeyControls();
    updateHighlight();
}

void EventSystem::updateHighlight() {
    Button* now = nullptr;
    if (mouse_) {
        GameObject* handler = handlerAt(*mouse_);
        // While the mouse holds a press, a different object under it is not highlighted. A press
        // that began on empty screen therefore lights nothing.
        if (const Pointer* p = findPointer(kMousePointer); p && p->pressed.get() != handler)
            handler = nullptr;
        if (handler)
            if (Button* b = enabledOn<Button>(*handler); b && b->interactable) now = b;
    }
    // The old button is cleared only if it differs from the new one, and a destroyed one reads as
    // null and is skipped.
    if (Button* was = highlighted_.get(); was && was != now) was->highlighted_ = false;
    highlighted_ = now;
    // Set every frame rather than on change, because Button::onDisable clears the flag while
    // highlighted_ may still name that button.
    if (now) now->highlighted_ = true;
}

}  // namespace engine
