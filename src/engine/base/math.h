#pragma once
// Maths in the game's frame: Y up, +Z forward, +X right (left-handed). A positive rotation about +Y
// turns +Z toward +X, clockwise seen from above. Euler angles are degrees applied Z, then X, then Y
// (rotation = Ry * Rx * Rz); angles read back lie in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

// Rotation of `degrees` about `axis` in this frame (positive about +Y turns +Z toward +X).
Quat angleAxis(float degrees, Vec3 axis);
Quat fromEuler(Vec3 degrees);
// Euler angles (degrees, each in [0, 360)) that fromEuler maps back to q.
Vec3 toEuler(const Quat& q);
Vec3 rotate(const Quat& q, Vec3 v);
// Rotation whose forward (+Z) axis points along `forward` with `up` as near as possible to +Y.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

float clamp01(float t);
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
// Interpolates angles in degrees along the shorter way round.
float lerpAngle(float a, float b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);
// The signed difference b - a folded into (-180, 180].
float deltaAngle(float a, float b);
// An angle folded into [0, 360).
float wrap360(float degrees);
// Heading of a direction in degrees: 0 = +Z, 90 = +X.
float heading(Vec3 v);
float moveTowards(float current, float target, float maxDelta);

// Transformation matrix from position, rotation and scale.
Mat4 trs(Vec3 position, const Quat& rotation, Vec3 scale);

}  // namespace math
}  // namespace engine
