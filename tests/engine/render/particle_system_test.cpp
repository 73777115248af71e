// Particle systems stepped through frames: lifetimes, bursts and rates, stop and clear, particles
// rewritten by game code, gravity, simulation space and repeatable randomness.
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/render/render_scene.h"
#include "engine/render/scratch_assets.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace busline_test;

namespace {

// Gives each test an empty world and emitters that hold and emit nothing until the test asks, so
// every particle counted comes from a setting the test itself made. The returned reference points
// at a component of the fixture's world and must not outlive it.
struct Emitters : ::testing::Test {
    World world;
    ParticleSystem& emitter(const char* name = "Emitter") {
        auto* p = world.createObject(name)->addComponent<ParticleSystem>();
        // A newly added system plays without being told to, so it is stopped, emptied and kept
        // from playing on awake before the settings are zeroed. The 10 s lifetime outlasts the
        // short runs below, so a count drops only where a test shortens a life.
        p->stop();
        p->clear();
        p->playOnAwake = false;
        p->startLifetime = 10.0f;
        p->startSpeed = 0.0f;
        p->rateOverTime = 0;
        p->shapeRadius = 0;
        return *p;
    }
};

}  // namespace

TEST(ParticlesInScene, ABurstLivesForItsLifetimeAndThenTheSystemStops) {
    World w;
    ASSERT_TRUE(w.loadSceneNow("DataTest"));
    auto* exhaust = w.find("Exhaust")->getComponent<ParticleSystem>();
    EXPECT_TRUE(exhaust->isPlaying());  // play on awake
    runFrames(w, 1);
    ASSERT_EQ(exhaust->particleCount(), 12);
    runUntil(w, 0.95);
    EXPECT_EQ(exhaust->particleCount(), 12);
    EXPECT_TRUE(exhaust->isEmitting());  // its one-second cycle is not over
    for (const Particle& p : exhaust->particles()) {
        EXPECT_GT(p.remainingLifetime, 0.0f);
        EXPECT_LT(p.remainingLifetime, 0.1f);
        // Blown backwards (the emitter faces -Z) at 1 to 2 m/s for about 0.93 s.
        float gone = glm::distance(exhaust->worldPosition(p), Vec3(0, 0.5f, -5));
        // Over 0.93 s the slowest particle goes about 0.93 m and the fastest about 1.87 m, so the
        // limits leave a little room on both sides.
        EXPECT_GT(gone, 0.85f);
        EXPECT_LT(gone, 2.0f);
        EXPECT_LT(p.velocity.z, 0.0f);
    }
    runUntil(w, 1.0);
    EXPECT_FALSE(exhaust->isEmitting());
    EXPECT_TRUE(exhaust->isPlaying());  // until its last particle dies
    EXPECT_EQ(exhaust->particleCount(), 12);
    runUntil(w, 1.05);
    EXPECT_EQ(exhaust->particleCount(), 0);
    EXPECT_FALSE(exhaust->isPlaying());
}

// The 10 s lifetime and the cap of 100 stay out of the way here, so each count is simply the sum
// of all that was emitted so far.
TEST_F(Emitters, RateBurstsAndTheCap) {
    ParticleSystem& p = emitter();
    p.rateOverTime = 10;
    p.duration = 2;
    // The later burst is listed first on purpose: bursts must fire by their times, not by their
    // place in the list.
    p.bursts = {{1.5f, 5}, {0.5f, 3}};
    p.maxParticles = 100;
    p.play();
    // 29 frames at 10 a second make 4.83 particles, and only whole ones appear, so four. The
    // remainder is carried over, which is why the next frame brings the fifth.
    runFrames(world, 29);  // 0.483 s: only the rate
    EXPECT_EQ(p.particleCount(), 4);
    runFrames(world, 1);  // 0.5 s: the 0.5 s burst, and the fifth from the rate
    EXPECT_EQ(p.particleCount(), 5 + 3);
    runFrames(world, 60);  // 1.5 s
    EXPECT_EQ(p.particleCount(), 15 + 3 + 5);
    runFrames(world, 60);  // 2.5 s: the looping cycle started again with its bursts
    EXPECT_EQ(p.particleCount(), 25 + 3 + 5 + 3);
    // The system's time is its place in the cycle, not its age: 2.5 s into a 2 s cycle reads 0.5.
    EXPECT_NEAR(p.time(), 0.5f, 1e-6);

    ParticleSystem& capped = emitter("Capped");
    capped.maxParticles = 6;
    // A request over the cap is cut down to what fits, not refused as a whole.
    capped.emit(10);
    EXPECT_EQ(capped.particleCount(), 6);
}

TEST_F(Emitters, StopLetsParticlesFinishAndClearRemovesThem) {
    ParticleSystem& p = emitter();
    p.startLifetime = 0.5f;
    p.rateOverTime = 60;
    p.play();
    // 20 frames are 0.33 s, less than the 0.5 s lifetime, so nothing has died of age when the
    // system is stopped.
    runFrames(world, 20);
    int live = p.particleCount();
    EXPECT_GT(live, 0);
    p.stop();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.isEmitting());
    runFrames(world, 1);
    EXPECT_LE(p.particleCount(), live);
    // With the frame before, 31 frames or 0.517 s have passed since the stop, longer than even the
    // youngest particle can live.
    runFrames(world, 30);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_TRUE(p.isStopped());

    p.play();
    runFrames(world, 10);
    EXPECT_GT(p.particleCount(), 0);
    p.pause();
    int paused = p.particleCount();
    // One second is twice the lifetime, so an unchanged count shows that a pause halts ageing as
    // well as emission.
    runFrames(world, 60);
    EXPECT_EQ(p.particleCount(), paused);
    p.clear();
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_TRUE(p.isPlaying());  // still emitting once resumed
    p.play();
    runFrames(world, 6);
    EXPECT_GT(p.particleCount(), 0);
}

TEST_F(Emitters, GameCodeRewritesLiveParticles) {
    ParticleSystem& p = emitter();
    p.emit(3);
    runFrames(world, 1);
    // This is the system's own list, not a copy, so what is written here is what the next step
    // works from.
    auto& live = p.particles();
    ASSERT_EQ(live.size(), 3u);
    live[0].remainingLifetime = 0;  // dies at the next step
    live[1].position = {5, 0, 0};
    live[1].velocity = {0, 0, 6};
    live[2].startColor = {1, 0, 0, 1};
    runFrames(world, 10);
    ASSERT_EQ(p.particleCount(), 2);
    // The dead particle is removed and the others keep their order, so the one written at index 1
    // is now at 0. At 6 m/s for 10 frames it has moved 1 m along Z.
    EXPECT_NEAR(p.particles()[0].position.z, 1.0f, 1e-4);
    EXPECT_EQ(p.particles()[1].startColor, (Color{1, 0, 0, 1}));
}

// Both emitters start at the origin and differ only in simulation space, so the same fall can be
// read from either one, and only the move afterwards tells them apart.
TEST_F(Emitters, GravityAndSimulationSpace) {
    ParticleSystem& local = emitter("Local");
    ParticleSystem& worldSpace = emitter("World");
    worldSpace.simulationSpace = SimulationSpace::World;
    for (ParticleSystem* p : {&local, &worldSpace}) {
        p->gravityModifier = 1;
        p->emit(1);
    }
    runFrames(world, 60);
    EXPECT_NEAR(local.particles()[0].velocity.y, -9.81f, 1e-3);
    // The exact fall after 1 s is 4.905 m. Adding up 60 separate steps lands about 0.08 m away
    // from that, hence the wide tolerance.
    EXPECT_NEAR(worldSpace.particles()[0].position.y, -9.81f / 2, 0.1f);
    // Moving the emitters carries local particles along; world particles stay behind.
    Vec3 before = worldSpace.worldPosition(worldSpace.particles()[0]);
    Vec3 localBefore = local.worldPosition(local.particles()[0]);
    // No frame runs between the move and the checks, so the world position of a local particle has
    // to be worked out from the emitter's transform when asked for.
    local.transform().setPosition({100, 0, 0});
    worldSpace.transform().setPosition({100, 0, 0});
    EXPECT_NEAR(local.worldPosition(local.particles()[0]).x, localBefore.x + 100, 1e-3);
    EXPECT_EQ(worldSpace.worldPosition(worldSpace.particles()[0]), before);
}

TEST(Particles, TheSameSeedGivesTheSameParticles) {
    auto run = [](uint64_t seed) {
        World w(WorldOptions{{}, nullptr, seed});
        auto* p = w.createObject("Spray")->addComponent<ParticleSystem>();
        p->shape = ParticleShape::Sphere;
        p->startSpeed = ParticleRange(1, 4);
        runFrames(w, 30);
        std::vector<Vec3> out;
        for (const auto& q : p->particles()) out.push_back(q.position);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    // Two empty runs would be equal as well, so the comparison means something only once particles
    // exist.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(Particles, DrawFromTheirOwnStreamAndVisualOnlyOnesSkipAnUndrawnWorld) {
    // Whether the rain runs (a window) or not (headless), the world's generator, which the game's
    // decisions draw from, gives the same numbers; and the rain itself falls the same wherever
    // the system sits in the scene's order.
    struct Run {
        uint64_t gameDraw = 0;
        std::vector<Vec3> rain;
        int exhaust = 0;
    };
    auto run = [](bool drawn, bool withSpray) {
        WorldOptions o;
        o.seed = 7;
        o.drawn = drawn;
        World w(o);
        // Added before the rain, so that a stream shared between systems, or handed out in scene
        // order, would change where the rain falls.
        if (withSpray) w.createObject("Spray")->addComponent<ParticleSystem>();
        auto* rain = w.createObject("Rain")->addComponent<ParticleSystem>();
        rain->visualOnly = true;
        rain->shape = ParticleShape::Box;
        rain->rateOverTime = 600;
        auto* exhaust = w.createObject("Exhaust")->addComponent<ParticleSystem>();
        exhaust->rateOverTime = 60;
        runFrames(w, 20);
        Run r;
        // Drawn after the frames have run: had any particle taken a number from the world's
        // generator, this one would differ between the runs.
        r.gameDraw = w.random().next();
        for (const auto& q : rain->particles()) r.rain.push_back(q.position);
        r.exhaust = exhaust->particleCount();
        // Holds in the headless run too: a skipped system still reports that it is playing, though
        // it has no particles.
        EXPECT_TRUE(rain->isPlaying());
        return r;
    };
    // Each of the later runs changes one thing from the first: whether the world is drawn, or
    // whether another system comes before the rain.
    const Run window = run(true, false), headless = run(false, false), busier = run(true, true);
    EXPECT_EQ(window.gameDraw, headless.gameDraw);
    EXPECT_EQ(window.gameDraw, busier.gameDraw);
    EXPECT_GT(window.rain.size(), 100u);
    EXPECT_TRUE(headless.rain.empty());
    EXPECT_EQ(window.rain, busier.rain);
    // A system that is not marked visual-only runs headless too (a script may count it).
    EXPECT_GT(headless.exhaust, 0);
    EXPECT_EQ(headless.exhaust, window.exhaust);
}

TEST(Particles, ShapesEmitWhereTheySay) {
    World w;
    auto* p = w.createObject("Shapes")->addComponent<ParticleSystem>();
    p->stop();
    // At speed 1 the velocity is also the direction, so the checks below can use it as a unit
    // vector.
    p->startSpeed = 1.0f;
    struct Case {
        ParticleShape shape;
        const char* name;
    } cases[] = {{ParticleShape::Cone, "cone"},
                 {ParticleShape::Sphere, "sphere"},
                 {ParticleShape::Box, "box"}};
    for (const auto& c : cases) {
        // Particles of the previous shape would fail the checks of this one. No frame runs after
        // the emission, so the positions read are those at birth.
        p->clear();
        p->shape = c.shape;
        p->shapeRadius = 2;
        p->shapeAngle = 30;
        p->shapeBoxSize = {4, 2, 1};
        p->emit(200);
        for (const Particle& q : p->particles()) {
            Vec3 dir = q.velocity;
            EXPECT_NEAR(glm::length(dir), 1.0f, 1e-4) << c.name;
            if (c.shape == ParticleShape::Cone) {
                EXPECT_NEAR(q.position.z, 0.0f, 1e-6) << c.name;
                EXPECT_LE(glm::length(Vec2(q.position)), 2.0f + 1e-4) << c.name;
                // The cone opens around +Z with 30 degrees to each side, so the Z part of a
                // direction is at least cos 30, about 0.866.
                EXPECT_GE(dir.z, std::cos(30 * math::kDeg2Rad) - 1e-4) << c.name;
            } else if (c.shape == ParticleShape::Sphere) {
                EXPECT_LE(glm::length(q.position), 2.0f + 1e-4) << c.name;
                EXPECT_GT(glm::dot(dir, q.position), -1e-4) << c.name;  // outward
            } else {
                // The box size gives full extents around the emitter, so 4 by 2 by 1 allows 2, 1
                // and 0.5 to either side.
                EXPECT_LE(std::abs(q.position.x), 2.0f) << c.name;
                EXPECT_LE(std::abs(q.position.y), 1.0f) << c.name;
                EXPECT_LE(std::abs(q.position.z), 0.5f) << c.name;
                EXPECT_EQ(dir, Vec3(0, 0, 1)) << c.name;
            }
        }
    }
}
