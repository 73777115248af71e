#pragma once
// How a particle is laid out on screen. A slow particle (a snowflake, a splash) is a round
// camera-facing quad; a fast one (a raindrop) is stretched along its velocity into a thin streak,
// the distance it travels in a short exposure, turned about that line to face the camera.
#include "engine/base/math.h"

namespace engine {

struct ParticleQuad {
    Vec3 across{1, 0, 0};  // unit: the quad's width runs along this
    Vec3 along{0, 1, 0};   // unit: its length (a streak's direction of travel)
    float width = 1;
    float length = 1;
    float elongation = 1;  // length over width: 1 for a round particle
};

// The exposure a streak shows, in seconds: rain at 25 m/s draws about 0.6 m long.
inline constexpr float kStreakSeconds = 0.024f;
// Particles shorter than this many widths stay round.
inline constexpr float kStreakMin = 2.0f;
// Streaks are thin sheets of water: drawn more transparent than a drop.
inline constexpr float kStreakAlpha = 0.55f;

// `right` and `up` are the camera's axes in the world, for the round particles.
ParticleQuad particleQuad(Vec3 position, Vec3 velocity, float size, Vec3 eye, Vec3 right, Vec3 up);

}  // namespace engine
