// What scenario scripts can ask the physics: `kinematic:REF`, whether the rigid body on REF is
// kinematic (a paused bus is).
#include "engine/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenario/extensions.h"

#include <fmt/format.h>

namespace {

const bool kinematicProbe = engine::scenario::registerProbe(
    "kinematic", [](engine::scenario::Host& host, std::string_view ref) -> nlohmann::json {
        engine::GameObject& o = host.object(ref);
        auto* rb = o.getComponent<engine::Rigidbody>();
        if (!rb)
            throw engine::scenario::ScriptError(
                fmt::format("kinematic:{}: '{}' has no Rigidbody", ref, o.path()));
        return rb->isKinematic();
    });

}  // namespace
