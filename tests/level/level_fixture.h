#pragma once
// A small gameplay scene built in code: a GameplayScript whose every reference exists (HUD
// widgets, dialogs, weather objects, cameras with skies, a bus with its input and body), frames
// at 60 per second, and the desktop stand-in as the publisher's native side so state codes and
// adverts can be watched.
#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/native/desktop_native.h"
#include "engine/native/native_layer.h"
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody_pause.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/skybox.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"
#include "objectives/parking_script.h"
#include "publisher/constant.h"
#include "publisher/reward_node.h"
#include "vehicle/bus_standard_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace level_test {

// Integer division: a remainder of ticks would be dropped, so a count of frames may fall slightly
// short of a time. runTo therefore compares the clock and not a frame count, and overshoots by
// less than one frame.
constexpr int64_t kFrame = engine::Time::kTicksPerSecond / 60;

// The raw pointers are null until SetUp has run and are not owned here; once a test destroys an
// object, its pointer must not be used again. A derived fixture calls this SetUp first, since its
// own setup builds on bus and gs.
struct LevelScene : ::testing::Test {
    engine::World world;
    GameplayScript* gs = nullptr;
    engine::GameObject* bus = nullptr;
    ParkingScript* bay = nullptr;
    Constant* bridge = nullptr;
    engine::DesktopNative* standIn = nullptr;
    // Three separate materials with different names, so that skyOf can tell which one a camera
    // shows.
    engine::MaterialPtr daySky = sky("day"), nightSky = sky("night"), sceneSky = sky("scene");

    static engine::MaterialPtr sky(const char* name) {
        auto m = std::make_shared<engine::Material>();
        m->name = name;
        return m;
    }

    // The active state is set before the caller adds components, so a component meant to start
    // switched off is added to an object that is already inactive.
    engine::GameObject* obj(const std::string& name, bool active = true) {
        engine::GameObject* o = world.createObject(name);
        o->setActive(active);
        return o;
    }
    engine::GameObject* sound(const std::string& name) {
        engine::GameObject* o = obj(name);
        auto* source = o->addComponent<engine::AudioSource>();
        // With this off, a sound heard later was started by the code under test and not by the
        // scene loading.
        source->playOnAwake = false;
        // Looping, so "is it playing" does not depend on the clip's length.
        source->setClip(engine::AudioClip::find(world, "button_click"));
        source->setLoop(true);
        return o;
    }
    engine::Camera* camera(const std::string& name) {
        engine::GameObject* o = obj(name);
        // Both cameras begin with the same "scene" sky, so "day" or "night" from skyOf means the
        // material was replaced.
        o->addComponent<engine::Skybox>()->material = sceneSky;
        return o->addComponent<engine::Camera>();
    }
    template <typename T>
    engine::Ref<T> widget(const std::string& name, bool active = true) {
        return obj(name, active)->addComponent<T>();
    }

    void SetUp() override {
        // Tests count log lines, so lines captured during an earlier test would be added to this
        // one's totals.
        engine::log::clearCaptured();
        PlayerPrefTags::isMusicOn = true;
        PlayerPrefTags::isSoundOn = true;
        PlayerPrefTags::isNightScene = false;

        engine::GameObject* node = obj("RewardNode");
        bridge = node->addComponent<Constant>();
        node->addComponent<RewardNode>();
        standIn = &engine::DesktopNative::install(world);
        bridge->isTest = false;

        bus = obj("Bus");
        bus->setTag("Bus");
        bus->addComponent<engine::BoxCollider>()->setSize({2.5f, 3, 11});
        // The scene has no floor; with gravity on, the bus would fall away from the place a test
        // puts it.
        bus->addComponent<engine::Rigidbody>()->setUseGravity(false);
        bus->addComponent<engine::RigidbodyPause>();
        bus->addComponent<BusStandardInput>();

        // Made before the controller, so it steps first, as the level groups do in the scene.
        engine::GameObject* bayObject = obj("DestinationBay", false);
        bayObject->setTag("Destination");
        bay = bayObject->addComponent<ParkingScript>();
        bay->parkingfill = widget<engine::Image>("ParkingFill");

        gs = obj("GamePlay")->addComponent<GameplayScript>();
        gs->BUS = bus;
        gs->DashBoard = obj("DashBoard");
        gs->remainingControls = {obj("PauseWidget", false), obj("SchemeWidget", false)};
        gs->ObjectiveDialog = obj("ObjectiveDialog", false);
        gs->objectiveText = widget<engine::Text>("ObjectiveText");
        gs->pauseDialog = obj("PauseDialog", false);
        gs->LevelFailDialog = obj("LevelFailDialog", false);
        gs->FreeModeBusDrop = obj("FreeModeBusDrop", false);
        gs->LevelFailFuelDialog = obj("LevelFailFuelDialog", false);
        gs->LevelCompleteDialog = obj("LevelCompleteDialog", false);
        gs->loading = obj("Loading", false);
        gs->controls = {obj("Scheme1Group", false), obj("Scheme2Group", false)};
        gs->controlsArr = {obj("TurnButtons", false), obj("SteeringWheel", false)};
        gs->Arrow = obj("Arrow");
        engine::GameObject* freeSpawn = obj("FreeSpawn");
        // Off the line of career spawns, which all have z = 0 and x from 10 to 80, so the bus's
        // position shows which kind of spawn was used.
        freeSpawn->transform().setPosition({100, 0, 40});
        gs->SpawnPointsFreeMode = {freeSpawn};
        gs->ControlsButton = obj("ControlsButton");
        gs->ControlsButton->addComponent<engine::Image>();
        gs->control1 = engine::Sprite::load("gameplay/control1");
        gs->control2 = engine::Sprite::load("gameplay/control2");
        gs->DaySkyBox = daySky;
        gs->nightSkyBox = nightSky;
        gs->Rain = obj("Rain", false);
        gs->SnowFall = obj("SnowFall", false);
        // Active from the start, unlike the rain and snow, so finding it inactive later means
        // something switched it off.
        gs->ThunderStorm = obj("ThunderStorm");
        gs->directionalLight = obj("Directional Light");
        gs->main_cam = camera("main_cam");
        gs->animatedCam = camera("animatedCam");
        gs->TimeBar = obj("TimeBar", false);
        gs->TimeText = widget<engine::Text>("TimeText");
        gs->GasBar = obj("GasBar", false);
        gs->GasFiller = widget<engine::Image>("GasFiller");
        gs->WatchVideoDialogue = obj("WatchVideoDialogue", false);
        gs->GameOverText = widget<engine::Text>("GameOverText");
        gs->GameOverText->text = "Level Failed";
        gs->PauseButton = obj("PauseButton");
        gs->GearButton = widget<engine::Image>("GearButton");
        gs->gearF = engine::Sprite::load("gameplay/gearF");
        gs->gearR = engine::Sprite::load("gameplay/gearR");
        gs->ReverseSound = sound("ReverseSound");
        gs->buttonClickSound = sound("ClickSound");
        gs->brakeSound = sound("BrakeSound");
        gs->Sound = obj("Sounds");
        gs->LevelCompelete = sound("LevelCompelete");
        gs->LevelFail = sound("LevelFail");
        gs->levelCopmText = widget<engine::Text>("LevelCompText");
        // Levels count from 1 but the lists from 0, so level n sits at entry n - 1. Level 3, for
        // example, is entry 2: spawn at x = 30 with a yaw of 90, levelTime 90 and 300 xp.
        for (int level = 1; level <= 8; ++level) {
            gs->levels.push_back(obj("Level" + std::to_string(level), false));
            engine::GameObject* spawn = obj("Spawn" + std::to_string(level));
            spawn->transform().setPosition({float(level) * 10, 0, 0});
            spawn->transform().setEulerAngles({0, 90, 0});
            gs->SpownPoint.push_back(spawn);
            gs->levelTime.push_back(90);
            gs->xpEachLevel.push_back(100 * level);
        }
        // One entry per level, in the same order as the loop above: level 4 is "snowy" and level 7
        // "snowy + rainy day". Tests pick levels by this weather, so reordering the list changes
        // what they check.
        gs->levelWeather = {"sunny", "sunny", "night", "snowy",
                            "scene light", "night", "snowy + rainy day", "night"};
    }
    void TearDown() override {
        engine::NativeLayer::attach(nullptr);
        // The flags outlive the world; leave them as a fresh process has them.
        PlayerPrefTags::isMusicOn = true;
        PlayerPrefTags::isSoundOn = true;
        PlayerPrefTags::isNightScene = false;
    }

    engine::SettingsStore& prefs() { return world.prefs(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    // Frames until the world's game time reaches `seconds`.
    void runTo(double seconds) {
        while (world.time().gameTicks() < engine::Time::fromSeconds(seconds)) world.frame(kFrame);
    }
    // Takes the level counted from 1 and does not check it, so a test can ask for one beyond the
    // data. Call it before the first frame.
    void career(int level) {
        prefs().setInt("FreeMode", 0);
        prefs().setInt("CurrentLevel", level);
    }
    bool active(const engine::Ref<engine::GameObject>& o) const { return o->activeSelf(); }
    bool playing(const engine::Ref<engine::GameObject>& o) const {
        // The object must carry an AudioSource, as those made by sound() do; the lookup result is
        // used unchecked.
        return o->getComponent<engine::AudioSource>()->isPlaying();
    }
    // A destination bay with the bus standing in it and its bar already full: the next frame it
    // completes the level, unless the level has already ended.
    void fullBay() {
        // The bar and the flag are set before the bay is activated, so its first active frame
        // already finds both. The bus itself is not moved; startFilling takes the place of its
        // arrival.
        bay->parkingfill->setFillAmount(1);
        bay->startFilling = true;
        bay->gameObject().setActive(true);
    }
    // The state codes passed to the publisher so far, in order.
    std::vector<int> states() const {
        // Built anew on each call, so a list taken earlier does not grow, and a code sent twice
        // appears twice.
        std::vector<int> out;
        for (const auto& code : standIn->calls("changeState")) out.push_back(code.get<int>());
        return out;
    }
    std::string skyOf(engine::Camera* cam) const {
        auto& m = cam->gameObject().getComponent<engine::Skybox>()->material;
        // A camera whose sky material is null gives an empty name; the Skybox component itself
        // must exist.
        return m ? m->name : "";
    }
};

}  // namespace level_test
