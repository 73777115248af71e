#pragma once
// The physics of a world, on Bullet: rigid bodies built from box colliders, static colliders,
// trigger volumes and raycast wheels. The engine's fixed step is the only clock: every engine
// physics step is exactly one Bullet step of 0.02 s, so a run repeats bit for bit.
//
// Components join as they become enabled and active and leave as they stop; the Bullet side is
// brought up to date lazily, before each step and each query. Objects that game code moves
// (their transform version changed since the physics last wrote it) are carried along: static
// colliders and kinematic bodies go where their objects are, dynamic bodies jump there keeping
// their velocity, and World::teleport puts a body there at rest. See docs/physics.md.
#include "engine/base/math.h"
#include "engine/scene/world.h"

#include <memory>
#include <optional>

namespace engine {

class Collider;
class Joint;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsWorld : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kPhysics;
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The nearest collider along the ray within maxDistance; trigger volumes only when asked.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      bool hitTriggers = false);
    Vec3 gravity() const;
    void setGravity(Vec3 g);

    void physicsStep(float dt) override;
    void physicsEvents() override;
    void objectDestroyed(GameObject& o) override;
    void objectTeleported(GameObject& o) override;

    // Whether the joint's Bullet constraint is in place.
    bool jointActive(const Joint& j);

    struct Impl;

private:
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyChanged(Rigidbody& rb);
    // Brings the Bullet world in line with the components and their transforms.
    void sync();

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
