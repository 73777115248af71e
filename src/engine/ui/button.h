#pragma once
// A clickable control. A click happens when a pointer that pressed the button is released over it
// again (or a key bound to it by a KeyControl goes down); then the scene's onClick bindings run in
// order, followed by the listeners that code added. A button that is not interactable does
// nothing, but it still catches the pointer, so nothing behind it is pressed either.
//
// For drawing: the renderer multiplies the colour of the graphic on the same object by tint(),
// which shows the pressed, the highlighted (the mouse is over it) and the non-interactable states.
// The event system decides what the mouse is over: the button a click there would reach.
#include "engine/base/math.h"
#include "engine/registry/binding.h"
#include "engine/registry/registry.h"
#include "engine/scene/component.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public Component {
  public:
    bool interactable = true;
    std::vector<OpBinding> onClick;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color highlightedColor{1.18f, 1.18f, 1.18f, 1};  // lighter: colours above 1 brighten a face
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }

    // Runs the click as a pointer would: only when interactable, enabled and active.
    void click();
    // Held by at least one pointer or key.
    bool isPressed() const { return presses_ > 0; }
    // The mouse is over it, and a click there would reach it.
    bool isHighlighted() const { return highlighted_; }
    Color tint() const;
    // For bindings in scene data.
    void SetInteractable(bool value) { interactable = value; }

    void onDisable() override {
        presses_ = 0;
        highlighted_ = false;
    }
    static void describe(TypeBuilder<Button>& t);

  private:
    friend class EventSystem;
    int presses_ = 0;
    bool highlighted_ = false;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
