#pragma once
// A rigid body: its object moves under gravity, forces and contacts, shaped by the solid colliders
// on it and its children. A kinematic body is not pushed by anything; it follows its object's
// transform and pushes dynamic bodies out of its way.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct BodyProxy;

enum class ForceMode {
    Force,           // newtons, over the step
    Acceleration,    // metres per second squared, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float kilograms);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    // Velocity damping per second (0: none).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    // In the object's local space. Unless set, it is the centre of the solid colliders' volume.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
    void setAutomaticCenterOfMass(bool automatic);
    Vec3 worldCenterOfMass() const;

    // Metres per second of the centre of mass; radians per second about world axes.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // The velocity of a world point moving with the body.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // Forces last for the next physics step only.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    // The Bullet body once the physics has built it; brings the physics up to date first.
    btRigidBody* native() const;
    // Hands this component's settings (mass, damping, gravity, freezing) to a new Bullet body.
    void configure(btRigidBody& body, Vec3 gravity) const;

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    Vec3 centerOfMass_{0};
    bool automaticCenterOfMass_ = true;
    Vec3 computedCenterOfMass_{0};  // what the physics uses, automatic or not
    // Kept while the body is out of the simulation, handed over when it joins.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    BodyProxy* proxy_ = nullptr;
    btRigidBody* native_ = nullptr;
};

}  // namespace engine
