#include "engine/physics/joint.h"

#include "engine/scene/object.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace engine {

void Joint::describe(TypeBuilder<Joint>& t) {
    t.field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("connectedAnchor", &Joint::connectedAnchor)
        .field("enableCollision", &Joint::enableCollision);
}
BUSLINE_COMPONENT(Joint);

// This only lists the joint; the constraint is made in a later sync, once both bodies are live, so
// either object may be enabled first.
void Joint::onEnable() { world().system<PhysicsWorld>().addJoint(*this); }

void Joint::onDisable() {
    if (auto* physics = world().findSystem<PhysicsWorld>()) physics->removeJoint(*this);
}

Vec3 Joint::worldAnchor() const { return transform().transformPoint(anchor); }

Vec3 Joint::worldConnectedAnchor() const {
    GameObject* other = connectedBody.get();
    // With nothing connected both anchors coincide, so their distance reads 0.
    return other ? other->transform().transformPoint(connectedAnchor) : worldAnchor();
}

bool Joint::isJoined() const {
    auto* physics = world().findSystem<PhysicsWorld>();
    // jointActive() syncs first, so asking can itself rebuild bodies and make the constraint.
    return physics && physics->jointActive(*this);
}

}  // namespace engine
