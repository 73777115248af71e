/*
 * Ties a control's key names to the world's key bindings and enrols it with the event system while
 * it is enabled. awake() drops empty names before it declares the action, so the defaults it hands
 * over are real keys.
 */
#include "engine/ui/key_control.h"

#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/ui/event_system.h"
#include "engine/scene/world.h"

namespace engine {

void KeyControl::describe(TypeBuilder<KeyControl>& t) {
    t.field("keys", &KeyControl::keys).field("mode", &KeyControl::mode).field("action", &KeyControl::action);
}
BUSLINE_COMPONENT(KeyControl);

void KeyControl::awake() {
    std::erase_if(keys, [](const std::string& k) { return k.empty(); });
    if (!action.empty()) world().system<Input>().bindings().declare(action, keys);
    if (keys.empty() && action.empty())
        log::warn("KeyControl on '{}' has no keys; it does nothing", gameObject().path());
}

const std::vector<std::string>& KeyControl::activeKeys() {
    if (action.empty()) return keys;
    KeyBindings& b = world().system<Input>().bindings();
    // Covers an action set after awake(); KeyBindings must know an action before its keys are
    // looked up.
    if (!b.declared(action)) b.declare(action, keys);
    return b.keys(action);
}

void KeyControl::onEnable() {
    world().system<EventSystem>().addKeyControl(*this);
}

void KeyControl::onDisable() {
    if (auto* es = world().findSystem<EventSystem>()) es->removeKeyControl(*this);
}

}  // namespace engine
