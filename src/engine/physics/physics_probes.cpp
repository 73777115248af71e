// What scenario scripts can ask the physics: `kinematic:REF`, whether the rigid body on REF is
// kinematic (a paused bus is), and `ground:REF`, how high REF stands above the first solid
// collider below it that is not its own: looked for straight down from a little above REF, so
// that a REF sunk into the road reads negative; null when there is nothing below at all (it has
// fallen through the world).
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenario/extensions.h"

#include <fmt/format.h>

namespace {

constexpr float kGroundReach = 5000.0f;  // metres looked down
constexpr float kLookFrom = 2.0f;        // metres above REF
constexpr float kStepPast = 0.01f;       // past a hit on one's own collider

bool within(const engine::GameObject* o, const engine::GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

const bool kinematicProbe = engine::scenario::registerProbe(
    "kinematic", [](engine::scenario::Host& host, std::string_view ref) -> nlohmann::json {
        engine::GameObject& o = host.object(ref);
        auto* rb = o.getComponent<engine::Rigidbody>();
        if (!rb)
            throw engine::scenario::ScriptError(
                fmt::format("kinematic:{}: '{}' has no Rigidbody", ref, o.path()));
        return rb->isKinematic();
    });

const bool groundProbe = engine::scenario::registerProbe(
    "ground", [](engine::scenario::Host& host, std::string_view ref) -> nlohmann::json {
        engine::GameObject& o = host.object(ref);
        auto& physics = host.world().system<engine::PhysicsWorld>();
        const engine::Vec3 start = o.transform().position();
        engine::Vec3 from = start + engine::Vec3(0, kLookFrom, 0);
        float looked = 0;
        while (looked < kGroundReach) {
            auto hit = physics.raycast(from, engine::Vec3(0, -1, 0), kGroundReach - looked);
            if (!hit) break;
            if (!hit->collider || !within(&hit->collider->gameObject(), o))
                return start.y - hit->point.y;
            looked += hit->distance + kStepPast;
            from = hit->point - engine::Vec3(0, kStepPast, 0);
        }
        return nullptr;
    });

}  // namespace
