// Fast particles (rain) draw as streaks along their velocity, facing the camera; slow ones (snow,
// splashes) and ones seen end on stay round.
#include "engine/render/particle_streak.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ParticleStreak, FastParticlesStretchAlongTheirVelocityFacingTheEye) {
    const Vec3 right(1, 0, 0), up(0, 1, 0), eye(0, 1.5f, -10);
    struct Case {
        const char* what;
        Vec3 position, velocity;
        float size;
        bool streak;
    };
    const Case cases[] = {
        {"a raindrop falling", Vec3(0, 5, 0), Vec3(0, -25, 0), 0.04f, true},
        {"a raindrop in the wind", Vec3(2, 5, 3), Vec3(6, -24, 0), 0.04f, true},
        {"a snowflake", Vec3(0, 5, 0), Vec3(0, -1.8f, 0), 0.2f, false},
        {"a splash", Vec3(0, 0.1f, 0), Vec3(0.5f, 1.5f, 0), 0.2f, false},
        {"a still particle", Vec3(0, 5, 0), Vec3(0), 0.1f, false},
        {"rain seen from straight below", Vec3(0, 20, -10), Vec3(0, -25, 0), 0.04f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleQuad q = particleQuad(c.position, c.velocity, c.size, eye, right, up);
        EXPECT_FLOAT_EQ(q.width, c.size);
        if (!c.streak) {
            EXPECT_EQ(q.elongation, 1.0f);
            EXPECT_EQ(q.across, right);
            EXPECT_EQ(q.along, up);
            continue;
        }
        float speed = glm::length(c.velocity);
        EXPECT_NEAR(q.length, c.size + speed * kStreakSeconds, 1e-5f);
        EXPECT_NEAR(q.elongation, q.length / c.size, 1e-4f);
        EXPECT_GT(q.elongation, kStreakMin);
        EXPECT_NEAR(glm::dot(q.along, c.velocity / speed), 1.0f, 1e-5f);
        // The width lies across both the velocity and the line of sight: the quad faces the eye.
        EXPECT_NEAR(glm::length(q.across), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(q.across, q.along), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(q.across, glm::normalize(eye - c.position)), 0.0f, 1e-5f);
    }
}
