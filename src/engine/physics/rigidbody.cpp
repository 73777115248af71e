/*
 * Keeps a rigid body's settings in fields and passes them to a Bullet body while one exists.
 * Enabling registers the component with PhysicsWorld, and native() syncs that world when a
 * registered component has no body yet, so velocity reads and force calls can trigger the build.
 * Mass, drag, gravity and rotation setters use the current body without forcing a sync, while
 * changes to the kinematic state or the centre of mass go through PhysicsWorld::bodyChanged. With
 * no body, setters still update the fields and forces are dropped.
 */
#include "engine/physics/rigidbody.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

#include <cmath>

namespace engine {

using bt::toBt;
using bt::toGlm;

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    // centerOfMass comes before automaticCenterOfMass: setting the first clears the second, and a
    // clone copies the second last.
    t.property("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::setFreezeRotation)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
        .property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass)
        .property("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass,
                  &Rigidbody::setAutomaticCenterOfMass)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity);
}
BUSLINE_COMPONENT(Rigidbody);

namespace {

// Vector setters and force calls test this before touching Bullet, because one NaN or infinity
// added to a body's velocity would persist through every later integration.
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet scales velocity by (1 - damping) per second; drag is a decay rate per second.
float damping(float drag) { return drag <= 0 ? 0.0f : 1.0f - std::exp(-drag); }

}  // namespace

void Rigidbody::onEnable() { world().system<PhysicsWorld>().addBody(*this); }

// Uses findSystem and tests the result, since there may be no physics world to leave by the time
// the component stops.
void Rigidbody::onDisable() {
    if (auto* physics = world().findSystem<PhysicsWorld>()) physics->removeBody(*this);
}

// Can run a full sync despite being const, so the getters built on it may do real work. The result
// can still be null, for instance when the component is not registered, so callers must test it.
btRigidBody* Rigidbody::native() const {
    if (!native_ && proxy_) world().system<PhysicsWorld>().sync();
    return native_;
}

// Writes every stored setting to the body, which must already have its collision shape because the
// inertia is computed from it. Gravity can be set before the mass: Bullet stores the acceleration,
// and setMassProps recomputes the gravity force from it.
void Rigidbody::configure(btRigidBody& body, Vec3 gravity) const {
    // With a drag of 1 the damping is 1 - e^-1, about 0.632, so a body keeps about 0.368 of its
    // speed after one second and about 0.98 after one 0.02 s step.
    body.setDamping(damping(drag_), damping(angularDrag_));
    body.setAngularFactor(freezeRotation_ ? 0.0f : 1.0f);
    if (useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity));
    } else {
        // Without this flag Bullet would overwrite the zero below with the world's gravity when
        // the body is added or the world's gravity changes.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (isKinematic_) {
        // Zero mass gives a zero inverse mass, so forces and contacts cannot push a kinematic
        // body.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps Bullet from putting the body to sleep, as it is moved from outside and not by
        // forces.
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass_, inertia);
        body.setMassProps(mass_, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // setMassProps changes only the local inverse inertia; this derives the world-space one that
    // torques and contacts use.
    body.updateInertiaTensor();
}

void Rigidbody::setMass(float kilograms) {
    // Written as !(x > 0) so that NaN, which fails every comparison, is rejected too; the isfinite
    // test catches infinity.
    if (!(kilograms > 0) || !std::isfinite(kilograms)) {
        log::error("Rigidbody on '{}': mass {} must be a number above zero; it stays {}",
                   gameObject().path(), kilograms, mass_);
        return;
    }
    if (kilograms == mass_) return;
    mass_ = kilograms;
    // A kinematic body must keep its zero mass in Bullet, so only the field changes; configure
    // applies it once the body is dynamic.
    if (btRigidBody* b = native_; b && !isKinematic_) {
        btVector3 inertia(0, 0, 0);
        b->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        b->setMassProps(mass_, inertia);
        b->updateInertiaTensor();
        b->activate(true);
    }
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (proxy_) world().system<PhysicsWorld>().bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (btRigidBody* b = native_) {
        configure(*b, world().system<PhysicsWorld>().gravity());
        b->activate(true);
    }
}

void Rigidbody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (btRigidBody* b = native_) {
        b->setAngularFactor(freeze ? 0.0f : 1.0f);
        // A zero angular factor blocks new torques but leaves existing spin in place, so the spin
        // is cleared here.
        if (freeze) b->setAngularVelocity(btVector3(0, 0, 0));
    }
}

// Zero is valid here, unlike for mass. Bullet takes both damping values in one call, so the
// angular one is passed again unchanged.
void Rigidbody::setDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        log::error("Rigidbody on '{}': drag {} must not be negative; it stays {}",
                   gameObject().path(), drag, drag_);
        return;
    }
    drag_ = drag;
    if (btRigidBody* b = native_) b->setDamping(damping(drag_), damping(angularDrag_));
}

void Rigidbody::setAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        log::error("Rigidbody on '{}': angularDrag {} must not be negative; it stays {}",
                   gameObject().path(), drag, angularDrag_);
        return;
    }
    angularDrag_ = drag;
    if (btRigidBody* b = native_) b->setDamping(damping(drag_), damping(angularDrag_));
}

Vec3 Rigidbody::centerOfMass() const {
    if (!automaticCenterOfMass_) return centerOfMass_;
    native();  // the automatic centre is known once the body is built
    return computedCenterOfMass_;
}

// An explicit centre always switches the automatic one off, even when the value equals the current
// centre.
void Rigidbody::setCenterOfMass(Vec3 local) {
    if (!finite(local)) {
        log::error("Rigidbody on '{}': centerOfMass is not a number; it stays",
                   gameObject().path());
        return;
    }
    centerOfMass_ = local;
    automaticCenterOfMass_ = false;
    if (proxy_) world().system<PhysicsWorld>().bodyChanged(*this);
}

void Rigidbody::setAutomaticCenterOfMass(bool automatic) {
    if (automatic == automaticCenterOfMass_) return;
    automaticCenterOfMass_ = automatic;
    if (proxy_) world().system<PhysicsWorld>().bodyChanged(*this);
}

// Bullet places a body's origin at its centre of mass, so the position needs no offset. Without a
// body the local centre is carried through the object's transform.
Vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = native()) return toGlm(b->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass());
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = native()) return toGlm(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!finite(v)) {
        log::error("Rigidbody on '{}': velocity is not a number; it stays", gameObject().path());
        return;
    }
    velocity_ = v;
    // For a kinematic body only the field changes. Setting a velocity does not wake a sleeping
    // Bullet body, hence the activate call.
    if (btRigidBody* b = native(); b && !isKinematic_) {
        b->setLinearVelocity(toBt(v));
        b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = native()) return toGlm(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!finite(w)) {
        log::error("Rigidbody on '{}': angularVelocity is not a number; it stays",
                   gameObject().path());
        return;
    }
    angularVelocity_ = w;
    if (btRigidBody* b = native(); b && !isKinematic_) {
        // The field keeps the requested spin, but a body with frozen rotation gets zero, since the
        // angular factor does not filter velocities set directly.
        b->setAngularVelocity(toBt(freezeRotation_ ? Vec3(0) : w));
        b->activate(true);
    }
}

// Adds the spin's share, angular velocity cross offset from the centre of mass, to the linear
// velocity. A spin of (0, 1, 0) at an offset of (2, 0, 0) adds (0, 0, -2).
Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    if (btRigidBody* b = native())
        return toGlm(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getCenterOfMassPosition()));
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

// Forces accumulate until the next step, while impulses change the velocity at once. The
// mass-independent modes multiply by mass to cancel Bullet's division: for 1000 kg, an
// Acceleration of 2 becomes a force of 2000 and adds 0.04 over a 0.02 s step, while a
// VelocityChange of 2 adds 2 immediately.
void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    btRigidBody* b = native();
    if (!b || isKinematic_ || !finite(force)) return;
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
    }
    b->activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* b = native();
    if (!b || isKinematic_ || !finite(force) || !finite(worldPoint)) return;
    btVector3 f = toBt(force);
    // Bullet expects the offset from the centre of mass in world axes, not a world position; a
    // force through the centre gives no torque.
    btVector3 rel = toBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, rel); break;
        case ForceMode::Acceleration: b->applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: b->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(f * mass_, rel); break;
    }
    b->activate(true);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* b = native();
    if (!b || isKinematic_ || !finite(torque)) return;
    btVector3 t = toBt(torque);
    // The mass-independent modes ask for an angular acceleration or velocity change.
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
    // Multiplying by the world inertia cancels the inverse inertia Bullet applies. The early
    // return for kinematic bodies matters here, as their inverse inertia is zero and cannot be
    // inverted.
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Acceleration: b->applyTorque(inertia * t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b->applyTorqueImpulse(inertia * t); break;
    }
    b->activate(true);
}

// Reports false when there is no body and for kinematic bodies, which are kept from deactivating.
bool Rigidbody::isSleeping() const {
    btRigidBody* b = native();
    return b && !isKinematic_ && !b->isActive();
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = native()) b->activate(true);
}

}  // namespace engine
