/*
 * Enabling registers the collider with the physics world and disabling takes it out; a change in
 * between only marks it for the next sync.
 */
#include "engine/physics/collider.h"

#include "engine/scene/object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace engine {

void Collider::describe(TypeBuilder<Collider>& t) {
    t.property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
}
BUSLINE_COMPONENT(Collider);

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Nearest object first; a disabled body is passed over and the search goes on upwards.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::onEnable() { world().system<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
    if (auto* physics = world().findSystem<PhysicsWorld>()) physics->removeCollider(*this);
}

void Collider::shapeChanged() {
    // Without a proxy there is nothing to rebuild: enabling makes a new one, which starts dirty
    // and reads the current values.
    if (proxy_)
        if (auto* physics = world().findSystem<PhysicsWorld>()) physics->colliderChanged(*this);
}

}  // namespace engine
