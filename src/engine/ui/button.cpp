/*
 * Runs a click through the scene's bindings and then the listeners added by code, and picks the
 * colour the button shows for its current state.
 */
#include "engine/ui/button.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"

namespace engine {

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("highlightedColor", &Button::highlightedColor)
        .readOnly("highlighted", &Button::isHighlighted)
        .op("SetInteractable", &Button::SetInteractable);
}
BUSLINE_COMPONENT(Button);

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    log::debug("button '{}' clicked", gameObject().path());
    // Copies: a handler may add listeners or rebind the button while the click runs.
    auto bindings = onClick;
    // A listener added during this click first runs on the next one.
    auto listeners = listeners_;
    for (const OpBinding& b : bindings) b.invoke();
    for (auto& l : listeners) l();
}

// The order sets the priority: a button made non-interactable while held shows disabledColor, and
// a held one shows pressedColor even under the mouse.
Color Button::tint() const {
    if (!interactable) return disabledColor;
    if (isPressed()) return pressedColor;
    return highlighted_ ? highlightedColor : normalColor;
}

}  // namespace engine
