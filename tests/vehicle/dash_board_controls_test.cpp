// The cockpit's switch panel on a small world of plain objects: the lamp set a bus model gets,
// the hold on the bus and its release, the silence of a game with sound off, the beam of
// whichever headlamp variant is shown, the seat-belt chime, and the siren's flasher pattern.
#include "vehicle/dash_board_controls.h"

#include "core/player_pref_tags.h"
#include "core/pref_keys.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/settings_store.h"
#include "vehicle/police_lights.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace vehicle_test;

namespace {

// Gives each test a full dashboard with its fields filled in but no frame run yet. Each test
// therefore decides when the dashboard starts, usually with one w.frame() before it presses
// anything. The world is declared first because root and bus are built from it, and it is
// destroyed after them.
struct Dashboard : ::testing::Test {
    World w;
    GameObject* root = w.createObject("DashBoard");
    DashBoardControls* dash = nullptr;
    FloatingBus bus{w};
    std::vector<GameObject*> sounds;

    // Objects are active unless told otherwise, so one found inactive later was hidden by the
    // dashboard and did not begin that way.
    GameObject* object(const char* name, bool active = true) {
        GameObject* o = w.createObject(name, root);
        o->setActive(active);
        return o;
    }
    GameObject* sound(const char* name, const char* clip) {
        GameObject* o = object(name);
        auto* a = o->addComponent<AudioSource>();
        // With no play on awake, a source that is heard was started by a call on the dashboard or
        // by the test itself.
        a->playOnAwake = false;
        a->setClip(AudioClip::find(w, clip));
        // Looping keeps a clip from running out, so a source falls silent here because something
        // stopped it and not because its length was up.
        a->setLoop(true);
        // Kept in a list so that a test can start, stop or check all the dashboard's sounds in one
        // loop.
        sounds.push_back(o);
        return o;
    }
    static bool playing(const DashBoardControls::ObjectRef& o) {
        return o->getComponent<AudioSource>()->isPlaying();
    }
    // A headlamp variant under frontLight: its first child carries the beam.
    GameObject* variant(const char* name) {
        // Hangs under dash->frontLight, so this can be called only after SetUp() has filled that
        // field.
        GameObject* v = w.createObject(name, dash->frontLight.get());
        // The range of 10 is a starting mark: a beam that still reads 10 has not been set by the
        // dashboard.
        w.createObject("Beam", v)->addComponent<Light>()->range = 10;
        return v;
    }
    static float beam(GameObject* v) {
        // Relies on variant() making the beam the first child; a child added before it would be
        // read in its place.
        return v->children()[0]->getComponent<Light>()->range;
    }

    void SetUp() override {
        // These flags are static and outlive the world, so they are set before the dashboard
        // exists and put back in TearDown(). A test that turns sound off or night on would
        // otherwise change the tests after it.
        PlayerPrefTags::isSoundOn = true;
        PlayerPrefTags::isNightScene = false;
        dash = root->addComponent<DashBoardControls>();
        dash->bus = bus.object;
        // Pairs of member pointer and object name: the loop makes one plain object for each and
        // stores it through dash->*field. A new dashboard field that needs just an object takes
        // one more line here.
        for (auto [field, name] : std::initializer_list<std::pair<DashBoardControls::ObjectRef DashBoardControls::*, const char*>>{
                 {&DashBoardControls::Speedometer, "Speedometer"},
                 {&DashBoardControls::gear_button, "Gear"},
                 {&DashBoardControls::race, "Accelerator"},
                 {&DashBoardControls::race1, "Brake"},
                 {&DashBoardControls::engineStarUi, "EngineButton"},
                 {&DashBoardControls::SeatBeltUI, "SeatBelt"},
                 {&DashBoardControls::panel, "Panel"},
                 {&DashBoardControls::panel_on, "PanelOn"},
                 {&DashBoardControls::panel_off, "PanelOff"},
                 {&DashBoardControls::frontLight, "Headlights"},
                 {&DashBoardControls::BackLight, "RearLights"},
                 {&DashBoardControls::frontLIghtOn, "LightsOn"},
                 {&DashBoardControls::highBeemUI, "HighBeam"},
                 {&DashBoardControls::frontLIghtOff, "LightsOff"},
                 {&DashBoardControls::lowBeemUI, "LowBeam"},
                 {&DashBoardControls::IndicatorFOr1And3, "Lenses13"},
                 {&DashBoardControls::IndicatorFOr1And3Left, "Left13"},
                 {&DashBoardControls::IndicatorFOr1And3Right, "Right13"},
                 {&DashBoardControls::frontLightFOr1And3, "Head13"},
                 {&DashBoardControls::BackLights1and3, "Rear13"},
                 {&DashBoardControls::IndicatorFOr2And4, "Lenses2456"},
                 {&DashBoardControls::IndicatorFOr2And4Left, "Left2456"},
                 {&DashBoardControls::IndicatorFOr2And4Right, "Right2456"},
                 {&DashBoardControls::frontLightFOr2And4, "Head2456"},
                 {&DashBoardControls::BackLights2and4, "Rear2456"},
             })
            dash->*field = object(name);
        // These five need an AudioSource as well, so they go through sound() and not through the
        // table above.
        dash->engineStart = sound("EngineStart", "engine_start");
        dash->indicatorSound = sound("Indicator", "indicator_loop");
        dash->hornSound = sound("Horn", "horn");
        dash->SirenSound = sound("Siren", "siren");
        dash->SeatBeltSound = sound("SeatBeltChime", "seatbelt_chime");
    }
    void TearDown() override {
        PlayerPrefTags::isSoundOn = true;
        PlayerPrefTags::isNightScene = false;
    }
};

}  // namespace

TEST_F(Dashboard, TheBusModelPicksItsLampSetAndAnUnsetModelIsModelOne) {
    struct Case {
        int model;  // 0: not stored
        bool set13;
    };
    // Models 1 and 3 use one lamp set; 2, 4, 5 and 6 share the other, although its fields are
    // named for 2 and 4.
    for (Case c : {Case{0, true}, Case{1, true}, Case{3, true}, Case{2, false}, Case{4, false},
                   Case{5, false}, Case{6, false}}) {
        SCOPED_TRACE(c.model);
        // A fresh world for each case, as the stored model has to be in the preferences before the
        // dashboard starts, and nothing may carry over from the case before.
        World world;
        if (c.model) world.prefs().setInt(PrefKeys::SelectedBus, c.model);
        GameObject* r = world.createObject("DashBoard");
        auto* d = r->addComponent<DashBoardControls>();
        std::vector<GameObject*> of13, of2456;
        for (auto f : {&DashBoardControls::IndicatorFOr1And3, &DashBoardControls::IndicatorFOr1And3Left,
                        &DashBoardControls::IndicatorFOr1And3Right, &DashBoardControls::frontLightFOr1And3,
                        &DashBoardControls::BackLights1and3})
            { d->*f = world.createObject("a", r); of13.push_back((d->*f).get()); }
        for (auto f : {&DashBoardControls::IndicatorFOr2And4, &DashBoardControls::IndicatorFOr2And4Left,
                        &DashBoardControls::IndicatorFOr2And4Right, &DashBoardControls::frontLightFOr2And4,
                        &DashBoardControls::BackLights2and4})
            { d->*f = world.createObject("b", r); of2456.push_back((d->*f).get()); }
        // The lamp objects are assigned before this frame because the set is chosen by the end of
        // it.
        runFrames(world, 1);
        // Case 0 stores nothing and must read as 1; the other cases must read back the number
        // stored.
        EXPECT_EQ(d->currentBus, c.model ? c.model : 1);
        for (GameObject* o : of13) EXPECT_EQ(o->activeSelf(), c.set13);
        for (GameObject* o : of2456) EXPECT_EQ(o->activeSelf(), !c.set13);
    }
}

TEST_F(Dashboard, TheBusIsHeldFromATenthOfASecondUntilTheEngineStarts) {
    w.frame(kFrame);
    EXPECT_FALSE(dash->race->activeSelf());
    EXPECT_FALSE(dash->race1->activeSelf());
    // Frames add up across the calls: 1 + 2 = 3 frames is 0.05 s, before the hold, and 4 more make
    // 7, or 0.117 s, just past it.
    runFrames(w, 2);  // 0.05 s
    EXPECT_FALSE(bus.body->isKinematic());
    runFrames(w, 4);  // 0.117 s
    EXPECT_TRUE(bus.body->isKinematic());
    EXPECT_TRUE(dash->waitingForEngine());
    dash->StartEngine();
    // The hold is the body's kinematic flag, so starting the engine must clear it as well as end
    // the waiting state.
    EXPECT_FALSE(bus.body->isKinematic());
    EXPECT_FALSE(dash->waitingForEngine());
    for (auto f : {&DashBoardControls::gear_button, &DashBoardControls::race, &DashBoardControls::race1,
                    &DashBoardControls::Speedometer, &DashBoardControls::panel, &DashBoardControls::panel_off})
        EXPECT_TRUE((dash->*f)->activeSelf());
    EXPECT_FALSE(dash->engineStarUi->activeSelf());
    EXPECT_FALSE(dash->panel_on->activeSelf());
    EXPECT_TRUE(playing(dash->engineStart));
}

// A key held while the level loads can start the engine before the start's own hold comes due;
// the bus must not be frozen after that with no engine button left to free it.
TEST_F(Dashboard, AnEngineStartedBeforeTheHoldKeepsTheBusFree) {
    w.frame(kFrame);
    dash->StartEngine();
    // Half a second runs well past the tenth of a second at which the hold would come due.
    runSeconds(w, 0.5);
    EXPECT_FALSE(bus.body->isKinematic());
}

TEST_F(Dashboard, WithSoundOffNothingStartsButEveryStopStillStops) {
    w.frame(kFrame);
    // Everything is set playing by hand while sound is still on, so the stop calls below have
    // something to silence.
    for (GameObject* s : sounds) s->getComponent<AudioSource>()->play();
    PlayerPrefTags::isSoundOn = false;
    dash->LeftIndicatorStop();
    dash->SirenOff();
    dash->SeatBelt();
    dash->TurnSeatBeltOff();
    EXPECT_FALSE(playing(dash->indicatorSound));
    EXPECT_FALSE(playing(dash->SirenSound));
    EXPECT_FALSE(playing(dash->SeatBeltSound));
    // The engine and horn sources were not covered by the stops above and are still playing; they
    // must be quiet before the second half can show that nothing starts.
    for (GameObject* s : sounds) s->getComponent<AudioSource>()->stop();
    // SeatBelt() was called above, and a fastened belt also prevents the chime. Showing the belt
    // button again leaves the sound setting as the reason for the silence.
    dash->SeatBeltUI->setActive(true);
    dash->StartEngine();
    dash->LeftIndicatorClicked();
    dash->rightIndicatorClicked();
    dash->neutralStart();
    dash->HornButtonClicked();
    dash->SirenOn();
    dash->playSeatBeltSound();
    for (GameObject* s : sounds) EXPECT_FALSE(s->getComponent<AudioSource>()->isPlaying()) << s->name();
    // With no chime started, no delayed call to end it may be left waiting either.
    EXPECT_FALSE(dash->isInvoking("TurnSeatBeltOff"));
    EXPECT_FALSE(bus.body->isKinematic());
}

TEST_F(Dashboard, TheSeatBeltChimesForTwentySecondsUnlessTheBeltIsFastened) {
    w.frame(kFrame);
    dash->StartEngine();
    EXPECT_TRUE(playing(dash->SeatBeltSound));
    // 19.9 s and then 0.2 s more bracket the twenty-second mark: still chiming at 19.9, silent by
    // 20.1.
    runSeconds(w, 19.9);
    EXPECT_TRUE(playing(dash->SeatBeltSound));
    runSeconds(w, 0.2);
    EXPECT_FALSE(playing(dash->SeatBeltSound));

    // Fastened before the engine starts: no chime at all.
    World world;
    GameObject* r = world.createObject("DashBoard");
    // This dashboard is given only the belt's button and chime, so SeatBelt() and StartEngine()
    // also have to run with the bus and the other objects unassigned.
    auto* d = r->addComponent<DashBoardControls>();
    d->SeatBeltUI = world.createObject("SeatBelt", r);
    d->SeatBeltSound = world.createObject("Chime", r);
    auto* chime = d->SeatBeltSound->addComponent<AudioSource>();
    chime->playOnAwake = false;
    chime->setClip(AudioClip::find(world, "seatbelt_chime"));
    runFrames(world, 1);
    d->SeatBelt();
    d->StartEngine();
    EXPECT_FALSE(chime->isPlaying());
    EXPECT_FALSE(d->isInvoking("TurnSeatBeltOff"));
}

TEST_F(Dashboard, TheBeamIsSetOnTheShownVariantAndOnNoneWhenNeitherIsShown) {
    GameObject* first = variant("Set13");
    GameObject* second = variant("Set2456");
    w.frame(kFrame);
    first->setActive(false);
    second->setActive(false);
    // With both variants hidden the beams keep their 10, yet the panel buttons still change over.
    dash->frontLightClicked();
    EXPECT_FLOAT_EQ(beam(first), 10);
    EXPECT_FLOAT_EQ(beam(second), 10);
    EXPECT_TRUE(dash->highBeemUI->activeSelf());
    EXPECT_FALSE(dash->frontLIghtOn->activeSelf());

    second->setActive(true);
    // Only the second variant is shown, so it takes the high beam while the hidden first one stays
    // at 10.
    dash->highBeem();
    EXPECT_FLOAT_EQ(beam(second), DashBoardControls::kHighBeamRange);
    EXPECT_FLOAT_EQ(beam(first), 10);
    // Now both are shown. Switching off and on again sets the low beam on the first alone; the
    // second keeps the high beam from before, which shows that the search ends at the first shown
    // variant.
    first->setActive(true);
    dash->frontLightoff();
    dash->frontLightClicked();
    EXPECT_FLOAT_EQ(beam(first), DashBoardControls::kLowBeamRange);
    EXPECT_FLOAT_EQ(beam(second), DashBoardControls::kHighBeamRange);
}

TEST_F(Dashboard, RearLampsLightWithTheHeadlightsOnlyAtNight) {
    w.frame(kFrame);
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        // Changed after the dashboard has started, so the night flag must be read at each press
        // and not remembered from the start.
        PlayerPrefTags::isNightScene = night;
        dash->frontLightClicked();
        EXPECT_TRUE(dash->frontLight->activeSelf());
        EXPECT_EQ(dash->BackLight->activeSelf(), night);
        dash->highBeem();
        EXPECT_EQ(dash->BackLight->activeSelf(), night);
        // Switching off darkens both lamp groups by night too, and leaves the next pass to begin
        // with the lights out.
        dash->frontLightoff();
        EXPECT_FALSE(dash->BackLight->activeSelf());
        EXPECT_FALSE(dash->frontLight->activeSelf());
    }
}

namespace {

// A siren group with one lamp of each colour and a glow for the red one. The members build on each
// other in the order declared, the world first and then the group, and the lamps are handed over
// in SetUp() before any frame runs.
struct Flasher : ::testing::Test {
    World w;
    GameObject* group = w.createObject("Siren");
    PoliceLights* flasher = group->addComponent<PoliceLights>();
    Light* red = w.createObject("Red", group)->addComponent<Light>();
    Light* blue = w.createObject("Blue", group)->addComponent<Light>();
    MeshRenderer* redGlow = w.createObject("RedGlow", group)->addComponent<MeshRenderer>();

    void SetUp() override {
        flasher->RedLights = {red};
        flasher->BlueLights = {blue};
        flasher->RedGlows = {redGlow};
    }
    // Lamps lit after each frame: "r", "b" or "-".
    std::string pattern(int frames, int64_t frame) {
        std::string out;
        for (int i = 0; i < frames; ++i) {
            w.frame(frame);
            // The glow has to follow its lamp on each frame, lit or dark.
            EXPECT_EQ(redGlow->enabled(), red->enabled());
            // Both colours lit at once gives "?", which matches no expected pattern, so an overlap
            // fails the comparison instead of passing as red.
            out += red->enabled() ? (blue->enabled() ? "?" : "r") : (blue->enabled() ? "b" : "-");
        }
        return out;
    }
};

}  // namespace

TEST_F(Flasher, StepsRedDarkRedDarkBlueDarkBlueDarkThenRestsAndRepeats) {
    // One step a frame at the default 20 steps a second.
    const int64_t step = Time::kTicksPerSecond / 20;
    // One cycle is 12 steps: eight alternate lit and dark, red twice and then blue twice, and four
    // more stay dark. 24 frames at one step each give two whole cycles.
    EXPECT_EQ(pattern(24, step), "r-r-b-b-----r-r-b-b-----");
    // After two cycles the count stands on 12, the last dark step, and the next step begins again
    // at red.
    EXPECT_EQ(flasher->lightNum, 12);
    // Frames of half a step: each step shows for two of them (the rest step 12 first finishes).
    EXPECT_EQ(pattern(12, step / 2), "-rr--rr--bb-");
}

TEST_F(Flasher, InactiveDarkensEveryLampAndSilencesItsObject) {
    // The source sits on the flasher's own object, where the mode switch looks for it. The pattern
    // test above runs without one, so the sound is optional.
    auto* sound = group->addComponent<AudioSource>();
    sound->playOnAwake = false;
    // One step lights red, so there is a lit lamp for the inactive mode to put out.
    w.frame(Time::kTicksPerSecond / 20);
    EXPECT_TRUE(red->enabled());
    flasher->lightsMode = LightsMode::Inactive;
    w.frame(Time::kTicksPerSecond / 20);
    EXPECT_FALSE(red->enabled());
    EXPECT_FALSE(blue->enabled());
    // The source is disabled as a component, and going back to Active must enable it again.
    EXPECT_FALSE(sound->enabled());
    flasher->lightsMode = LightsMode::Active;
    w.frame(Time::kTicksPerSecond / 20);
    EXPECT_TRUE(sound->enabled());
}
