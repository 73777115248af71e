#pragma once
// Keyboard and game-controller play of a menu canvas: the arrow keys (and WASD, the d-pad) move a
// focus between the buttons a finger could press now, Tab steps through them in order (Shift+Tab
// back), and Enter, Space or the controller's A button clicks the focused one. The back key
// (Escape, the controller's Back or B button) clicks the first of `backButtons` that can be
// pressed now, so an open dialog closes before its panel is left.
//
// "Could press now" is what a finger could: an active, interactable button that nothing covers at
// its centre. So a dialog's shade hides the panel behind it from the focus, and a panel that is
// switched off takes its buttons with it. The focus shows as the `highlight` widget laid over the
// focused button; it appears with the first navigation key and stays with the keyboard. Left and
// right on a focused Slider move the slider.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

#include <vector>

class MenuFocus : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> highlight;  // anchored at the canvas's bottom-left corner
    float highlightMargin = 10;                    // canvas units around the focused button
    std::vector<engine::Ref<engine::Button>> backButtons;  // the back key's choices, first wins

    // The focused button; null before the first navigation key.
    engine::Button* focused() const { return focused_.get(); }
    // While held, no key moves, clicks or goes back (a dialog waits for a key of its own).
    void hold(bool held);
    bool held() const { return held_; }
    // The buttons that could be pressed now, in hierarchy order.
    std::vector<engine::Button*> pressable();

    void start() override;
    void update() override;
    void lateUpdate() override;
    static void describe(engine::TypeBuilder<MenuFocus>& t);

  private:
    bool canPress(engine::Button& b);
    void move(engine::Vec2 direction);
    void step(int by);
    void placeHighlight();
    std::string focusedPath() const;

    engine::Ref<engine::Button> focused_;
    bool shown_ = false;
    bool held_ = false;
    int64_t heldUntilFrame_ = -1;
};
