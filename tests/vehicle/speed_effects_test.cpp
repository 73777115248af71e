// What the bus's speed drives: the published "CarSpeed", the speedometer, the engine sound's
// fade, the dust, and silencing every engine sound.
#include "core/pref_keys.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text.h"
#include "vehicle/all_engine_sounds.h"
#include "vehicle/bus_engine_sound_handler.h"
#include "vehicle/bus_speed.h"
#include "vehicle/car_dust_particle.h"
#include "vehicle/speedometer.h"
#include "vehicle/tyre_surface_sound.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace vehicle_test;

// Sets a speed, steps the world and reads back what the component under test did with it. The bus
// speed and speedometer tests move a floating bus, while the engine sound and dust tests write
// CarSpeed directly and so need no component to publish it. Frames must run between the write and
// the check, as the components act during the step. The surface lookup and the silencing message
// are called outright instead.
TEST(BusSpeed, PublishesKilometresPerHourWhicheverWayTheBusRolls) {
    World w;
    FloatingBus bus(w);
    bus.object->addComponent<busSpeed>();
    for (float v : {0.0f, 5.0f, -3.0f}) {
        bus.moveAt(v);
        w.frame(kFrame);
        // The fallback of -1 matches no expected value, so a key that was not written fails even
        // at speed 0. Rolling back at 3 gives 3 * 3.6 = 10.8.
        EXPECT_NEAR(w.prefs().getFloat(PrefKeys::CarSpeed, -1), std::abs(v) * 3.6f, 1e-4) << v;
    }
}

// Without its bus it shows nothing and says so once, however many steps ask; the bus given later
// is read from the next step on.
TEST(Speedometer, WithoutItsBusItShowsNothingAndSaysSoOnce) {
    World w;
    FloatingBus bus(w);
    auto* text = w.createObject("Number")->addComponent<Text>();
    text->text = "?";
    auto* speedo = w.createObject("Dash")->addComponent<Speedometer>();
    speedo->speedText = Ref<Text>(text);
    log::clearCaptured();
    bus.moveAt(5);
    runFrames(w, 6);
    EXPECT_EQ(text->text, "?");
    const auto& lines = log::captured();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[error] Speedometer on 'Dash': field 'vehicleController' is not set; it "
                         "shows nothing"),
              1);
    speedo->vehicleController = Ref<VehicleController>(bus.controller);
    runFrames(w, 2);
    EXPECT_EQ(text->text, "10");
}

TEST(Speedometer, ShowsTwiceTheForwardSpeedAndZeroWhileStandingOrReversing) {
    World w;
    FloatingBus bus(w);
    auto* text = w.createObject("Number")->addComponent<Text>();
    GameObject* needle = w.createObject("Needle");
    auto* speedo = bus.object->addComponent<Speedometer>();
    speedo->vehicleController = Ref<VehicleController>(bus.controller);
    speedo->speedText = Ref<Text>(text);
    speedo->needle = Ref<GameObject>(needle);
    struct Case {
        float speed;
        const char* shown;
        float needle;  // local z, read back in 0..360
    };
    // The needle follows -100 - 4 * speed with the sign kept, though the text stops at 0: 22 gives
    // -188, read back as 172, and -3 gives -88, read back as 272.
    const Case cases[] = {
        {0, "0", 260},        // -100 at rest
        {-3, "0", 272},       // reversing: -88
        {1.25f, "3", 255},    // 2.5 rounds away from zero
        {0.2f, "0", 259.2f},  // 0.4 rounds to 0
        {22, "44", 172},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        bus.moveAt(c.speed);
        // Reset so that a text left over from the previous case cannot pass; the first two cases
        // both expect 0.
        text->text = "?";
        runFrames(w, 2);  // at least one physics step
        EXPECT_EQ(text->text, c.shown);
        EXPECT_NEAR(needle->transform().localEulerAngles().z, c.needle, 1e-3);
    }
}

TEST(EngineSound, FadesTowardsAFifthAboveFiveAndToSilenceAtFiveOrBelow) {
    World w;
    GameObject* bus = w.createObject("Bus");
    auto* sound = w.createObject("EngineSound", bus)->addComponent<AudioSource>();
    sound->setVolume(0);
    auto* handler = bus->addComponent<BusEngineSoundHandler>();
    handler->busEngineSound = Ref<AudioSource>(sound);

    w.prefs().setFloat(PrefKeys::CarSpeed, 20);
    runFrames(w, 6);
    // The volume moves by one unit per second, so six frames of 1/60 s lift it from 0 to 0.1.
    EXPECT_NEAR(sound->volume(), 0.1f, 1e-4);
    EXPECT_EQ(handler->speed, 20);
    runSeconds(w, 1);
    // Near the ceiling of 0.2 the volume may overshoot by one frame's step, about 0.017, and then
    // step back, so a band is checked rather than a single value.
    EXPECT_GE(sound->volume(), 0.2f - 1e-4);
    EXPECT_LT(sound->volume(), 0.2f + 1.0f / 60 + 1e-4);  // one frame up, one down

    w.prefs().setFloat(PrefKeys::CarSpeed, 5);
    // Taken now because the volume's exact place in that band is not known; the fall is measured
    // from here.
    float before = sound->volume();
    runFrames(w, 6);
    EXPECT_NEAR(sound->volume(), before - 0.1f, 1e-4);
    // At most about 0.12 is left after those six frames, so half a second is ample to reach 0.
    runSeconds(w, 0.5);
    EXPECT_EQ(sound->volume(), 0);
}

// The bus's own settings: an idle layer under the driving loop, whose note and ceiling rise with
// the speed. A frozen bus (engine not started) is silent; once running it idles audibly at rest;
// the note at 60 km/h is well above the one at 10, reached smoothly, and louder; at rest again the
// driving loop fades out as before and the idle layer stays.
TEST(EngineSound, IdlesWhileRunningAndRisesWithTheSpeed) {
    World w;
    GameObject* bus = w.createObject("Bus");
    auto* body = bus->addComponent<Rigidbody>();
    // A kinematic body is what the handler takes for an engine not started; clearing the flag
    // below is all that brings in the idle layer.
    body->setIsKinematic(true);
    auto* run = w.createObject("EngineSound", bus)->addComponent<AudioSource>();
    auto* idle = w.createObject("Idle", bus)->addComponent<AudioSource>();
    run->setVolume(0);
    idle->setVolume(0);
    auto* handler = bus->addComponent<BusEngineSoundHandler>();
    handler->busEngineSound = Ref<AudioSource>(run);
    handler->idleSound = Ref<AudioSource>(idle);
    handler->pitchAtRest = 0.85f;
    handler->pitchAtTopSpeed = 1.9f;
    handler->fullSpeedVolume = 0.42f;

    w.prefs().setFloat(PrefKeys::CarSpeed, 0);
    runSeconds(w, 1);
    EXPECT_EQ(idle->volume(), 0) << "the engine is not started";
    body->setIsKinematic(false);
    runSeconds(w, 1);
    EXPECT_NEAR(idle->volume(), handler->idleVolume, 1e-4);
    EXPECT_EQ(run->volume(), 0);

    // Holds one speed for 180 frames, about three seconds, and returns the pitch and volume
    // reached. The pitch is compared frame by frame, so a jump fails even if the final value is
    // right. A call starts from where the last one ended, so the order of the calls matters.
    auto settle = [&](float kmh) {
        w.prefs().setFloat(PrefKeys::CarSpeed, kmh);
        float worstStep = 0;
        for (int i = 0; i < 180; ++i) {
            float before = run->pitch();
            runFrames(w, 1);
            worstStep = std::max(worstStep, std::abs(run->pitch() - before));
        }
        EXPECT_LT(worstStep, 0.05f) << "the note jumps on the way to " << kmh << " km/h";
        return std::pair{run->pitch(), run->volume()};
    };
    auto [pitch10, volume10] = settle(10);
    auto [pitch60, volume60] = settle(60);
    EXPECT_NEAR(pitch60, handler->targetPitch(60), 0.01f);
    EXPECT_GT(pitch60, pitch10 * 1.4f);
    EXPECT_GT(volume60, volume10 + 0.1f);
    EXPECT_GT(idle->volume(), 0.1f) << "the idle layer stays under the driving loop";

    settle(0);
    EXPECT_EQ(run->volume(), 0);
    EXPECT_NEAR(idle->volume(), handler->idleVolume, 1e-4);
    // Coming down from 60, the pitch must still return to 0.85 although the driving loop is silent
    // by now.
    EXPECT_NEAR(run->pitch(), handler->pitchAtRest, 0.01f);
}

TEST(TyreSound, LooseGroundCrunchesAndSnowSqueaksMadeGroundIsQuiet) {
    using G = TyreSurfaceSound::Ground;
    // The last name contains both concrete, which alone is made ground, and snow; snow has to win.
    const std::pair<const char*, G> cases[] = {
        {"world_asphalt", G::Made}, {"world_concrete", G::Made},
        {"world_dirt", G::Gravel},  {"world_ballast", G::Gravel},
        {"world_field", G::Gravel}, {"world_rock_loose", G::Gravel},
        {"world_snow", G::Snow},    {"world_concrete_snow", G::Snow}};
    for (auto [material, ground] : cases)
        EXPECT_EQ(TyreSurfaceSound::groundOf(material), ground) << material;
}

TEST(Dust, ShowsOnlyWhileTheSpeedIsAboveFive) {
    World w;
    GameObject* bus = w.createObject("Bus");
    GameObject* p1 = w.createObject("p1", bus);
    GameObject* p2 = w.createObject("p2", bus);
    auto* dust = bus->addComponent<CarDustParticle>();
    dust->p1 = Ref<GameObject>(p1);
    dust->p2 = Ref<GameObject>(p2);
    // The speeds alternate around the limit, so from the second on a single frame has to flip both
    // objects, and 5.0 itself counts as off.
    for (float speed : {5.01f, 5.0f, 30.0f, 0.0f}) {
        w.prefs().setFloat(PrefKeys::CarSpeed, speed);
        w.frame(kFrame);
        EXPECT_EQ(p1->activeSelf(), speed > 5) << speed;
        EXPECT_EQ(p2->activeSelf(), speed > 5) << speed;
    }
}

TEST(AllEngineSounds, DisablingSilencesEveryListedSoundForGood) {
    World w;
    GameObject* a = w.createObject("BusEngine");
    GameObject* b = w.createObject("TruckEngine");
    auto* all = w.createObject("Sounds")->addComponent<AllEngineSounds>();
    // The null entry sits between the two objects, so b is silenced only if the loop skips the gap
    // rather than stopping at it.
    all->engineSounds = {Ref<GameObject>(a), Ref<GameObject>(nullptr), Ref<GameObject>(b)};
    w.frame(kFrame);
    ASSERT_TRUE(w.find("Sounds")->sendMessage("DisableAllSounds"));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}
