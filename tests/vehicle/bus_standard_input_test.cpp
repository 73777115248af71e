// The standard input turning held controls into the controller's four inputs, frame by frame.
#include "vehicle/bus_standard_input.h"

#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "vehicle/steering_wheel.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace vehicle_test;

namespace {

// Checks how BusStandardInput turns held controls, gear, steering mode and the bus's own speed
// into the throttle, brake, handbrake and steer inputs of its controller. Each test sets fields or
// calls the pressed and released methods, runs frames so that the component acts, then reads the
// controller, the body's mass, the brake lights or the brake sound. The fixture hangs the lights
// under a floating bus whose speed a test dictates with moveAt. It also runs one frame before the
// test body.
struct StandardInput : ::testing::Test {
    World w;
    FloatingBus bus{w};
    BusStandardInput* input = bus.object->addComponent<BusStandardInput>();
    GameObject* lights = w.createObject("BrakeLights", bus.object);

    void SetUp() override {
        lights->setActive(false);
        input->brakeLights = Ref<GameObject>(lights);
        w.frame(kFrame);
    }
};

}  // namespace

TEST_F(StandardInput, AcceleratorAndGearGiveThrottleOrBrakeByTheForwardSpeed) {
    struct Case {
        int gear;
        bool accelerator;
        float speed;
        float throttle, brake;
    };
    // The speed matters only when it opposes the gear. In gear -1 a speed of 0.15 still counts as
    // rolling forward and gives brake 1, while 0.1 gives throttle -1. Gear 1 mirrors this at -0.15
    // and -0.1.
    const Case cases[] = {
        {1, true, 0, 1, 0},    // forward from standstill
        {-1, true, 0, -1, 0},  // reverse from standstill backs up
        {-1, true, 3, 0, 1},   // reverse while rolling forward brakes
        {-1, true, 0.15f, 0, 1},
        {-1, true, 0.1f, -1, 0},  // the dead band: 0.1 is not rolling
                                  // forward
        {1, true, -3, 0, 1},      // forward while rolling backward brakes
        {1, true, -0.1f, 1, 0},
        {1, true, -0.15f, 0, 1},
        {1, true, 3, 1, 0},
        {0, true, 0, -1, 0},  // every gear but 1 is reverse
        {2, true, 0, -1, 0},
        {1, false, 3, 0, 0},
        {-1, false, -3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gear " << c.gear << ", accelerator " << c.accelerator
                                        << ", speed " << c.speed);
        input->gearFactor = c.gear;
        input->acceleratorHeld = c.accelerator;
        bus.moveAt(c.speed);
        w.frame(kFrame);
        // The expected pair depends on the speed, so the case is abandoned if the frame itself
        // changed it.
        ASSERT_FLOAT_EQ(bus.controller->speed(), c.speed);
        EXPECT_EQ(bus.controller->throttleInput(), c.throttle);
        EXPECT_EQ(bus.controller->brakeInput(), c.brake);
        EXPECT_EQ(bus.controller->handbrakeInput(), 0);
    }
}

TEST_F(StandardInput, TurnButtonsSteerOnlyInButtonModeAndTheWheelOnlyInWheelMode) {
    GameObject* wheelObject = w.createObject("Wheel");
    auto* wheel = wheelObject->addComponent<SteeringWheel>();
    input->steeringWheel = Ref<GameObject>(wheelObject);
    struct Case {
        bool wheelMode, left, right;
        float wheelValue;
        float steer;
    };
    // Rows feed the unused source too, so that a leak would show: in button mode the wheel's 0.5
    // must not reach the steer, and in wheel mode a held left button must not turn 0.5 into -1.
    const Case cases[] = {
        {false, true, false, 0.5f, -1},      {false, false, true, 0.5f, 1},
        {false, true, true, 0.5f, 1},  // right wins
        {false, false, false, 0.5f, 0},      {true, true, false, 0.5f, 0.5f},
        {true, false, true, -0.25f, -0.25f}, {true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wheel mode " << c.wheelMode << ", left " << c.left
                                        << ", right " << c.right);
        input->wheelMode = c.wheelMode;
        input->leftHeld = c.left;
        input->rightHeld = c.right;
        wheel->SteerInputNewVal = c.wheelValue;
        // Angle and value are set to agree, 0.5 meaning half the maximum angle, so deriving one
        // from the other during the frame leaves the expected steer unchanged.
        wheel->wheelAngle = c.wheelValue * wheel->maximumSteeringAngle;
        wheel->wheelReleasedSpeed = 0;
        w.frame(kFrame);
        EXPECT_FLOAT_EQ(bus.controller->steerInput(), c.steer);
    }
}

TEST_F(StandardInput, BrakePedalIsAHandbrakeWithLightsAndADoubledMass) {
    // The pedal drives handbrakeInput; brakeInput belongs to the accelerator pressed against the
    // rolling direction. The mass goes from 3000 to 6000 while the pedal is held and has to come
    // back, not double again on the next press.
    input->BrakePressed();
    w.frame(kFrame);
    EXPECT_EQ(bus.controller->handbrakeInput(), 1);
    EXPECT_TRUE(lights->activeSelf());
    EXPECT_EQ(bus.body->mass(), 6000);
    input->BrakeReleased();
    w.frame(kFrame);
    EXPECT_EQ(bus.controller->handbrakeInput(), 0);
    EXPECT_FALSE(lights->activeSelf());
    EXPECT_EQ(bus.body->mass(), 3000);
}

TEST_F(StandardInput, BrakeSoundPlaysOnceWhenAMovingBusBrakes) {
    auto* sound = w.createObject("BrakeSound", bus.object)->addComponent<AudioSource>();
    // With this off, only the input component can be the reason the source plays.
    sound->playOnAwake = false;
    sound->setClip(AudioClip::find(w, "brake"));
    input->brakeSound = Ref<AudioSource>(sound);

    // Pressing the pedal of a standing bus, and running with it up, are silent.
    bus.moveAt(0);
    input->BrakePressed();
    runFrames(w, 3);
    input->BrakeReleased();
    bus.moveAt(8);
    runFrames(w, 3);
    EXPECT_FALSE(sound->isPlaying());

    input->BrakePressed();
    w.frame(kFrame);
    EXPECT_TRUE(sound->isPlaying());
    // Playback position just after the start. A sound restarted on each held frame would keep
    // falling back to its beginning and not get past this.
    int64_t startedAt = sound->timeTicks();
    runFrames(w, 3);  // held: not started again
    EXPECT_GT(sound->timeTicks(), startedAt);

    sound->stop();
    input->BrakeReleased();
    w.frame(kFrame);
    // The flag is static and outlives the fixture, so it is put back before the test ends.
    PlayerPrefTags::isSoundOn = false;
    input->BrakePressed();
    w.frame(kFrame);
    PlayerPrefTags::isSoundOn = true;
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(StandardInput, DrivenDirectlyItStandsAsideUntilAControlIsPressed) {
    // 0.7 and 4000 are values the input does not produce in these tests, so a single write by it
    // during the three frames would show.
    bus.controller->setThrottleInput(0.7f);
    bus.body->setMass(4000);
    runFrames(w, 3);
    EXPECT_EQ(bus.controller->throttleInput(), 0.7f);
    EXPECT_EQ(bus.body->mass(), 4000);

    input->AcceleratorPressed();
    w.frame(kFrame);
    EXPECT_EQ(bus.controller->throttleInput(), 1);
    EXPECT_EQ(bus.body->mass(), 3000);
    // Once a control has been used the component keeps writing: the release gives 0, not the
    // earlier 0.7.
    input->AcceleratorReleased();
    w.frame(kFrame);
    EXPECT_EQ(bus.controller->throttleInput(), 0);
}
