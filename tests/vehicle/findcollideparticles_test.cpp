// The particle burst: particles with more than burstEnergy seconds to live burst, the rest stay.
#include "vehicle/findcollideparticles.h"

#include "engine/base/log.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace engine;
using namespace vehicle_test;

// Fills a particle system by hand with known lifetimes, steps the burst component and checks both
// sides of the split: the particles left in the system, and the template copies placed in the
// world. The second test omits the system and counts the error lines over several frames.
TEST(ParticleBurst, LongLivedParticlesBurstIntoCopiesAndTheRestKeepTheirOrder) {
    World w;
    GameObject* spark = w.createObject("Spark");
    spark->setActive(false);
    GameObject* emitter = w.createObject("Emitter");
    emitter->transform().setPosition({10, 0, 0});
    auto* system = emitter->addComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->maxParticles = 8;
    auto* burst = emitter->addComponent<findcollideparticles>();
    burst->explosionObject = Ref<GameObject>(spark);
    w.frame(kFrame);  // start finds the system

    // Paused, so that the lifetimes stay exactly as written through the frame.
    system->pause();
    std::vector<float> lifetimes = {12, 10, 3, 15, 9.99f};
    for (size_t i = 0; i < lifetimes.size(); ++i) {
        Particle p;
        // The height records the index, so a copy's y tells which particle made it: lifetimes 12
        // and 15 sit at indices 0 and 3, hence the expected {0, 3}.
        p.position = {0, float(i), 0};
        p.remainingLifetime = lifetimes[i];
        system->particles().push_back(p);
    }
    w.frame(kFrame);

    std::vector<float> kept;
    for (const Particle& p : system->particles()) kept.push_back(p.remainingLifetime);
    EXPECT_EQ(kept, (std::vector<float>{10, 3, 9.99f}));  // 10 is not more than 10: it stays
    std::vector<float> bursts;
    for (GameObject* o : w.allObjects())
        if (o != spark && o->name().starts_with("Spark"))
            bursts.push_back(o->transform().position().y);
    // The order in which the world lists its objects is not part of the expectation, so the
    // heights are sorted first.
    std::sort(bursts.begin(), bursts.end());
    EXPECT_EQ(bursts, (std::vector<float>{0, 3}));
    EXPECT_GE(burst->particles.size(), 8u);
}

TEST(ParticleBurst, WithoutAParticleSystemItSaysSoAndDoesNothing) {
    World w;
    log::clearCaptured();
    w.createObject("Emitter")->addComponent<findcollideparticles>();
    // Three frames with an expected count of one catch a message repeated every frame.
    runFrames(w, 3);
    const auto& lines = log::captured();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "[error] Particle system component not found!"), 1);
}
