#pragma once
// Rays against the physics' boxes, exact: the broadphase finds the candidates, then each box (or
// box child of a compound) is tested in its own frame. Bullet's own convex ray cast loses
// centimetres against large boxes such as a 2 km road, which is enough to shake a bus on its
// springs. Internal to the physics.
#include <btBulletDynamicsCommon.h>

namespace engine {

struct RayHit {
    const btCollisionObject* object = nullptr;
    int childIndex = -1;   // the compound child that was hit, -1 for a plain shape
    float fraction = 1.0f; // along the segment, 0 at its start
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// The nearest box the segment enters, skipping `ignore` and (unless asked) trigger volumes.
// Boxes that contain the start of the segment are not hit.
bool castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             const btCollisionObject* ignore, bool hitTriggers, RayHit& hit);

}  // namespace engine
