#pragma once
// Conversions between the engine's GLM types and Bullet's. Both use the same axes (+X right, +Y up,
// +Z forward) and the same rotation maths, so a vector or a quaternion carries over unchanged.
// Only the physics folder includes this.
#include "engine/base/math.h"

#include <btBulletDynamicsCommon.h>

namespace engine::bt {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform pose(Vec3 position, const Quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

}  // namespace engine::bt
