#pragma once
// Whether the touch controls of the driving HUD (pedals, turn buttons or steering wheel, gear
// button) are drawn, by the player's "OnScreenControls" setting:
//   "Auto"   (the default, and what any other value reads as) shown until a key or a game
//            controller drives, hidden from then on, and shown again as soon as a mouse button or
//            a finger goes down on the screen; in the phone edition always shown, touch being the
//            input there;
//   "Always" always shown;
//   "Never"  never shown.
// The setting is read every frame, so a change made in the settings dialog applies at once.
//
// Hiding only switches the controls' pictures off: the objects stay as active as the level and
// the cockpit make them, so the keys still drive them, every component that shows, hides or
// animates them works as before, and a hidden control takes no touch meant for what lies under it.
// A touch that shows the controls again reaches what the player saw there, not the control that
// comes back under it.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"

#include <string>
#include <vector>

class OnScreenControls : public engine::Component {
  public:
    // The touch controls: each is hidden and shown with everything drawn below it.
    std::vector<engine::Ref<engine::GameObject>> controls;
    // What is in force: the setting as read ("Auto", "Always", "Never") and whether the controls
    // are drawn now.
    std::string setting = "Auto";
    bool shown = true;

    void update() override;
    static void describe(engine::TypeBuilder<OnScreenControls>& t);

  private:
    std::string readSetting();
    // A key or the controller's stick drove one of the controls in this frame.
    bool drivenByKeys() const;
    void show(bool visible);

    // In Auto: the last input decides.
    bool autoShown_ = true;
    // The pictures this switched off, switched on again when the controls come back.
    std::vector<engine::Ref<engine::Graphic>> hidden_;
};
