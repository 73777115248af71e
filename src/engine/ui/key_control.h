#pragma once
// Keyboard (and game-controller) keys bound in scene data to an on-screen control, so that a key
// drives exactly the control and operations a finger would. Put it on the control (or below it):
//   {"type": "KeyControl", "keys": ["Up", "W"], "mode": "hold"}
// "hold": a key going down presses the control as a finger does (pointer-down hooks, the
// button's pressed look) and the last of its keys going up releases it (pointer-up hooks, and a
// button's click, as a finger lifted over it). "click": a key going down presses and releases at
// once. The control must be active and, when it is a Button, interactable; whether another widget
// covers it does not matter. With an `action`, the keys are the player's bindings for it.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/render/named_enum.h"

#include <string>
#include <vector>

namespace engine {

enum class KeyMode { Hold, Click };

template <>
struct EnumNames<KeyMode> {
    static constexpr std::pair<KeyMode, const char*> list[] = {{KeyMode::Hold, "hold"},
                                                               {KeyMode::Click, "click"}};
};
template <>
struct FieldCodec<KeyMode> : NamedEnumCodec<KeyMode> {};

class KeyControl : public Component {
public:
    std::vector<std::string> keys;
    KeyMode mode = KeyMode::Hold;
    // A bindable action ("Accelerate", "Horn"...): the player's keys for it replace `keys`,
    // which are its defaults (see KeyBindings).
    std::string action;

    // The keys in force now.
    const std::vector<std::string>& activeKeys();

    bool holding() const { return static_cast<bool>(pressed_); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<KeyControl>& t);

private:
    friend class EventSystem;
    Ref<GameObject> pressed_;  // the control it holds down
    bool pressedButton_ = false;
    Vec2 pressedAt_{0};
};

}  // namespace engine
