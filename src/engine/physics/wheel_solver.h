#pragma once
// The wheels of one rigid body, stepped together before each Bullet step: ray casts, suspension,
// then tyre friction solved over all wheels at once. Internal to the physics.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class Collider;
class WheelCollider;

// The collider a Bullet object (and, for a compound, its child) stands for; defined by the
// physics world that owns the objects.
Collider* colliderOf(const btCollisionObject* object, int childIndex);

class WheelSolver {
public:
    static void step(const std::vector<WheelCollider*>& wheels, btRigidBody& body,
                     btCollisionWorld& world, float dt);
    // Forgets the wheel's motion (after a teleport): no spin, no brake anchor.
    static void reset(WheelCollider& wheel);
};

}  // namespace engine
