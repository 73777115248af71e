// Scenario probes of the player's controls: `keys:ACTION` (the keys in force for a bindable
// action, as a list), `dead_zone` (the controller sticks' dead zone), `drive:ROLE` (what the
// axis bound to Steer, Accel or Brake gives now) and `rumbles_asked` (how many rumbles the game
// asked for, vibration on or off).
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
    scenario::registerProbe("drive", [](scenario::Host& host, std::string_view role) -> nlohmann::json {
        for (DriveAxis r : {DriveAxis::Steer, DriveAxis::Accelerator, DriveAxis::Brake})
            if (role == AxisBindings::roleName(r)) return double(host.world().system<Input>().drive(r));
        throw scenario::ScriptError("probe 'drive:" + std::string(role) + "': the roles are Steer, Accel and Brake");
    });
    scenario::registerProbe("rumbles_asked", [](scenario::Host& host, std::string_view) -> nlohmann::json {
        return host.world().system<Input>().rumblesAsked();
    });
    return true;
}();

}  // namespace
}  // namespace engine
