#include "engine/render/particle_streak.h"

namespace engine {

ParticleQuad particleQuad(Vec3 position, Vec3 velocity, float size, Vec3 eye, Vec3 right, Vec3 up) {
    ParticleQuad round{right, up, size, size, 1.0f};
    float speed = glm::length(velocity);
    float length = size + speed * kStreakSeconds;
    if (!(size > 0) || length < size * kStreakMin) return round;
    Vec3 along = velocity / speed;
    Vec3 toEye = eye - position;
    Vec3 across = glm::cross(along, toEye);
    float l = glm::length(across);
    // Seen end on, a streak would have no width on screen: it stays a drop.
    if (l < 0.05f * glm::length(toEye)) return round;
    return {across / l, along, size, length, length / size};
}

}  // namespace engine
