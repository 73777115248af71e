/*
 * Turns the Rigidbody on the same object kinematic while paused, after saving its kinematic flag
 * and velocities, and puts them back on release, whether pause goes off or the component is
 * disabled.
 */
#include "engine/physics/rigidbody_pause.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void RigidbodyPause::describe(TypeBuilder<RigidbodyPause>& t) {
    t.property("pause", &RigidbodyPause::pause, &RigidbodyPause::setPause);
}
BUSLINE_COMPONENT(RigidbodyPause);

void RigidbodyPause::setPause(bool pause) {
    pause_ = pause;
    if (!isActiveAndEnabled()) return;  // applied when the component comes alive
    if (pause_) hold();
    else release();
}

void RigidbodyPause::onEnable() {
    if (pause_) hold();
}

void RigidbodyPause::onDisable() { release(); }

void RigidbodyPause::hold() {
    // A second hold would save the paused state as the body's own: wasKinematic_ would become true
    // and release would leave the body kinematic.
    if (holding_) return;
    auto* rb = getComponent<Rigidbody>();
    if (!rb) {
        log::error("RigidbodyPause on '{}' has no Rigidbody to hold", gameObject().path());
        return;
    }
    holding_ = true;
    wasKinematic_ = rb->isKinematic();
    velocity_ = rb->velocity();
    angularVelocity_ = rb->angularVelocity();
    rb->setIsKinematic(true);
}

void RigidbodyPause::release() {
    if (!holding_) return;
    holding_ = false;
    auto* rb = getComponent<Rigidbody>();
    if (!rb) return;
    rb->setIsKinematic(wasKinematic_);
    // A body that was kinematic before the pause follows its transform, so it gets no velocities
    // back.
    if (!wasKinematic_) {
        rb->setVelocity(velocity_);
        rb->setAngularVelocity(angularVelocity_);
    }
}

}  // namespace engine
