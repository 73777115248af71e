#include "engine/ui/key_control.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/event_system.h"
#include "engine/world.h"

namespace engine {

void KeyControl::describe(TypeBuilder<KeyControl>& t) {
    t.field("keys", &KeyControl::keys).field("mode", &KeyControl::mode);
}
BUSLINE_COMPONENT(KeyControl);

void KeyControl::awake() {
    std::erase_if(keys, [](const std::string& k) { return k.empty(); });
    if (keys.empty())
        log::warn("KeyControl on '{}' has no keys; it does nothing", gameObject().path());
}

void KeyControl::onEnable() {
    world().system<EventSystem>().addKeyControl(*this);
}

void KeyControl::onDisable() {
    if (auto* es = world().findSystem<EventSystem>()) es->removeKeyControl(*this);
}

}  // namespace engine
