// Scenario probes of the player's controls: `keys:ACTION` (the keys in force for a bindable
// action, as a list) and `dead_zone` (the controller sticks' dead zone).
#include "engine/input/input.h"
#include "engine/scenario/extensions.h"

#include <string>

namespace engine {
namespace {

const bool registered = [] {
    scenario::registerProbe("keys", [](scenario::Host& host, std::string_view action) -> nlohmann::json {
        const KeyBindings& b = host.world().system<Input>().bindings();
        if (!b.declared(action))
            throw scenario::ScriptError("probe 'keys:" + std::string(action) + "': no such action is declared");
        return b.keys(action);
    });
    scenario::registerProbe("dead_zone", [](scenario::Host& host, std::string_view) -> nlohmann::json {
        return double(host.world().system<Input>().deadZone);
    });
    return true;
}();

}  // namespace
}  // namespace engine
