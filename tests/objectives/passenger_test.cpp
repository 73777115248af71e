// The passenger stops with real trigger volumes, clips and path followers: the bus (with its
// "Car" body) is moved into a stop and the world is stepped through the boarding and the drop.
#include "camera/cam_smooth_look_at.h"
#include "engine/anim/animation.h"
#include "engine/path/path_follower.h"
#include "engine/path/waypoint_path.h"
#include "engine/render/mesh_renderer.h"
#include "level/zone_fixture.h"
#include "objectives/drop_passenger.h"
#include "objectives/passenger_picking.h"
#include "objectives/police_chase.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr float kCutScene = 6;  // the cut-scene bus's clip "fake_bus/Take 001"

struct Passengers : level_test::ZoneScene {
    engine::Vec3 stopAt{300, 0, 0};
    engine::Vec3 dropAt{-300, 0, 0};
    engine::GameObject* body = nullptr;  // the bus's visible body, carrying the "Car" collider
    engine::GameObject* mainCamera = nullptr;
    engine::GameObject* pointer = nullptr;
    engine::Ref<engine::GameObject> stopObject;

    void SetUp() override {
        ZoneScene::SetUp();
        body = world.createObject("BusBody", bus);
        body->setTag("Car");
        body->addComponent<engine::BoxCollider>()->setSize({2.4f, 2.8f, 10.8f});
        mainCamera = obj("MainCamera");
        pointer = obj("arrowP");
        auto* look = pointer->addComponent<CamSmoothLookAt>();
        look->smooth = false;
        look->StartTarget = {obj("FirstStopSign")};
    }
    engine::GameObject* fakeBus(const std::string& name) {
        engine::GameObject* o = obj(name, false);
        world.createObject("Door", o);
        auto* anim = o->addComponent<engine::Animation>();
        anim->clip = "fake_bus/Take 001";
        return o;
    }
    // A walker with legs and her clip, and a path of `points` (world positions) to walk.
    engine::GameObject* passenger(const std::string& name, std::vector<engine::Vec3> points) {
        engine::GameObject* route = obj(name + "Path");
        route->addComponent<engine::WaypointPath>()->points = points;
        engine::GameObject* her = obj(name);
        her->transform().setPosition(points.front());
        world.createObject("LegL", her);
        world.createObject("LegR", her);
        auto* anim = her->addComponent<engine::Animation>();
        anim->playAutomatically = false;
        anim->clips = {"passenger/Take 001"};
        auto* walker = her->addComponent<engine::PathFollower>();
        walker->path = route->getComponent<engine::WaypointPath>();
        walker->speed = 1.5f;
        return her;
    }
    engine::GameObject* stopVolume(const std::string& name, engine::Vec3 at) {
        engine::GameObject* o = volume(name, at);
        o->addComponent<engine::MeshRenderer>();
        stopObject = o;
        return o;
    }
    // A career level counting down, the bus parked away from the stops.
    void play() {
        career(1);
        prefs().setFloat("CarSpeed", 0);
        frames(1);
        gs->okButtonClicked();
        moveBus(away);
    }
    // Steps until `cond` holds (at most `limit` seconds); the game time it first held.
    template <typename F>
    double until(F cond, double limit = 30) {
        const double end = world.time().time() + limit;
        while (!cond() && world.time().time() < end) world.frame(level_test::kFrame);
        return world.time().time();
    }
    bool kinematic() const { return bus->getComponent<engine::Rigidbody>()->isKinematic(); }
    static engine::Vec3 at(engine::GameObject* o) { return o->transform().position(); }
    template <size_t N>
    static bool oneOf(const std::string& text, const std::array<const char*, N>& texts) {
        return std::any_of(texts.begin(), texts.end(), [&](const char* t) { return text == t; });
    }
};

struct Boarding : Passengers {
    PassengerPicking* stop = nullptr;
    engine::GameObject* her = nullptr;
    engine::GameObject* destination = nullptr;
    engine::GameObject *fake = nullptr, *sceneCamera = nullptr;
    void SetUp() override {
        Passengers::SetUp();
        stop = stopVolume("BusStop", stopAt)->addComponent<PassengerPicking>();
        stop->parkingfill = widget<engine::Image>("StopFill");
        stop->PlayerTaxi = body;
        stop->FakeCar = fake = fakeBus("FakeBus");
        stop->MainCamera = mainCamera;
        stop->PassengerPickingCamera = sceneCamera = obj("PickingCamera", false);
        // From the kerb to the bus door, 4.5 m: three seconds at her pace.
        her = passenger("Lady", {{306, 0, 0}, {303, 0, 0}, {303, 0, 1.5f}});
        stop->Passenger = her;
        destination = obj("Airport", false);
        destination->transform().setPosition({0, 0, 500});
        stop->DropPosition = destination;
        stop->arrow = gs->Arrow;
    }
};

constexpr std::array<const char*, 4> kBoardedTexts = {
    "She needs to catch her flight so Hurry Up!!!",
    "Hurry Up!!! Drive her to the Airport",
    "Drive the lady to the Airport so she can Catch her flight on time.",
    "Let's Drive to the Airport and Drop the Lady on time",
};
constexpr std::array<const char*, 4> kChaseTexts = {
    "Escape from the Police Sight",
    "Evade the Airport Safely without being Caught by Police",
    "Deceive the Police Car and Escape from Airport",
    "Drive fast and Escape from the Police Sight",
};

}  // namespace

TEST_F(Boarding, AFullBarBoardsHerAndTheGuidanceTurnsToTheAirport) {
    play();
    const double entered = moveBus(stopAt);
    runTo(entered + 3.25);
    EXPECT_GT(stop->parkingfill->fillAmount(), 0.95f);
    EXPECT_FALSE(stop->isParked);
    EXPECT_TRUE(active(stop->MainCamera));

    const double boarded = until([&] { return stop->isParked; });
    // 0.3 per second fills the bar in 3.33 s; boarding starts on the frame after it is full.
    EXPECT_NEAR(boarded - entered, 1 / 0.3 + 1 / 60.0, 2 / 60.0);
    EXPECT_TRUE(kinematic());
    EXPECT_FALSE(body->activeSelf());
    EXPECT_TRUE(active(stop->FakeCar));
    EXPECT_FALSE(active(stop->MainCamera));
    EXPECT_TRUE(active(stop->PassengerPickingCamera));
    EXPECT_FALSE(active(gs->Arrow));
    EXPECT_FALSE(active(gs->TimeBar));  // the controls are hidden
    EXPECT_FALSE(stop->getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(stop->parkingfill->fillAmount(), 0.0f);
    EXPECT_TRUE(her->getComponent<engine::Animation>()->isPlaying("Take 001"));

    // She walks to the door over the frames; the countdown keeps running.
    const engine::Vec3 kerb = at(her);
    const float timeLeft = gs->totalTime;
    runTo(boarded + 1);
    const engine::Vec3 onTheWay = at(her);
    EXPECT_NEAR(glm::distance(kerb, onTheWay), 1.5f, 0.05f);
    runTo(boarded + 3.1);
    EXPECT_NEAR(glm::distance(at(her), engine::Vec3(303, 0, 1.5f)), 0.0f, 1e-3f);
    EXPECT_LT(gs->totalTime, timeLeft - 3);

    // The scene lasts as long as the cut-scene bus's clip, not her shorter one.
    runTo(boarded + kCutScene - 0.05);
    EXPECT_TRUE(active(stop->PassengerPickingCamera));
    EXPECT_TRUE(her->activeSelf());
    EXPECT_FALSE(active(gs->ObjectiveDialog));
    // The stop removes itself at the end of this frame: from here on only its objects are looked
    // at.
    runTo(boarded + kCutScene + 0.02);
    EXPECT_FALSE(her->activeSelf());  // aboard, out of sight
    EXPECT_TRUE(body->activeSelf());
    EXPECT_FALSE(kinematic());
    EXPECT_FALSE(fake->activeSelf());
    EXPECT_TRUE(mainCamera->activeSelf());
    EXPECT_FALSE(sceneCamera->activeSelf());
    EXPECT_TRUE(active(gs->Arrow));
    EXPECT_TRUE(destination->activeSelf());
    EXPECT_TRUE(active(gs->ObjectiveDialog));
    EXPECT_TRUE(oneOf(gs->objectiveText->text, kBoardedTexts)) << gs->objectiveText->text;
    EXPECT_EQ(pointer->getComponent<CamSmoothLookAt>()->target.get(), destination);
    frames(1);
    const engine::Vec3 toAirport = glm::normalize(at(destination) - at(pointer));
    EXPECT_GT(glm::dot(pointer->transform().forward(), toAirport), 0.9999f);
    EXPECT_FALSE(stopObject);  // the stop boards once and is gone

    // Back on the road and in again: nothing boards twice.
    moveBus(away);
    moveBus(stopAt);
    runTo(world.time().time() + 5);
    EXPECT_TRUE(active(mainCamera));
    EXPECT_FALSE(kinematic());
}

TEST_F(Boarding, OnlyAStandingBusInsideFillsTheBar) {
    play();
    const double entered = moveBus(stopAt);
    runTo(entered + 2);
    EXPECT_NEAR(stop->parkingfill->fillAmount(), 0.6f, 0.02f);
    moveBus(away);  // leaving empties it
    EXPECT_EQ(stop->parkingfill->fillAmount(), 0.0f);
    const double back = moveBus(stopAt);  // and in again it starts from empty
    runTo(back + 2);
    EXPECT_NEAR(stop->parkingfill->fillAmount(), 0.6f, 0.02f);
    EXPECT_FALSE(stop->isParked);

    // Rolling through (1 is already moving) empties the bar and keeps it empty.
    for (float speed : {1.0f, 4.0f}) {
        prefs().setFloat("CarSpeed", speed);
        wait(5);
        EXPECT_EQ(stop->parkingfill->fillAmount(), 0.0f) << speed;
        EXPECT_FALSE(stop->isParked) << speed;
    }
    prefs().setFloat("CarSpeed", 0.9f);
    wait(3.5);
    EXPECT_TRUE(stop->isParked);
}

TEST_F(Boarding, NeitherAnotherTagNorAFinishedLevelBoards) {
    play();
    // Something tagged "Bus" but not "Car" stands in the stop.
    engine::GameObject* van = obj("Van");
    van->setTag("Bus");
    van->addComponent<engine::BoxCollider>()->setSize({2, 2, 4});
    van->addComponent<engine::Rigidbody>()->setUseGravity(false);
    van->transform().setPosition(stopAt);
    wait(5);
    EXPECT_EQ(stop->parkingfill->fillAmount(), 0.0f);
    EXPECT_FALSE(stop->isParked);

    // A failed level does not play its boarding over the result.
    gs->GameOver();
    moveBus(stopAt);
    wait(5);
    EXPECT_FALSE(stop->isParked);
    EXPECT_TRUE(active(mainCamera));
    EXPECT_FALSE(active(gs->ObjectiveDialog));
}

TEST_F(Passengers, AStopWithoutItsSceneDataSaysSoOnceAndStillBoards) {
    engine::GameObject* group = obj("Level1");
    engine::GameObject* o = world.createObject("LonelyStop", group);
    o->transform().setPosition(stopAt);
    auto* box = o->addComponent<engine::BoxCollider>();
    box->setSize({6, 4, 14});
    box->setIsTrigger(true);
    stopObject = o;
    auto* stop = o->addComponent<PassengerPicking>();
    stop->parkingfill = widget<engine::Image>("LonelyFill");
    stop->Passenger = obj("Statue");  // neither a clip nor a path
    world.destroy(pointer);
    play();
    const double entered = moveBus(stopAt);
    runTo(entered + 12);
    for (const char* field :
         {"PlayerTaxi", "FakeCar", "MainCamera", "PassengerPickingCamera", "DropPosition", "arrow"})
        EXPECT_EQ(logCount("Level1/LonelyStop", std::string("'") + field + "'"), 1) << field;
    EXPECT_EQ(logCount("Level1/LonelyStop", "'Statue' has neither"), 1);
    EXPECT_EQ(logCount("Level1/LonelyStop", "\"arrowP\""), 1);
    // Without a cut-scene clip it boards at once, and the level goes on.
    EXPECT_FALSE(stopObject);
    EXPECT_TRUE(active(gs->ObjectiveDialog));
    EXPECT_TRUE(oneOf(gs->objectiveText->text, kBoardedTexts));
}

namespace {

struct Drop : Passengers {
    DropPassenger* stop = nullptr;
    engine::GameObject* her = nullptr;
    engine::GameObject* police = nullptr;
    void SetUp() override {
        Passengers::SetUp();
        stop = stopVolume("AirportStop", dropAt)->addComponent<DropPassenger>();
        stop->parkingfill = widget<engine::Image>("DropFill");
        stop->PlayerTaxi = body;
        stop->FakeCar = fakeBus("FakeBusAtAirport");
        stop->MainCamera = mainCamera;
        stop->PassengerPickingCamera = obj("DropCamera", false);
        stop->PoliceCamera = obj("PoliceCamera", false);
        // From the bus door to the terminal.
        her = passenger("LadyAtAirport", {{-303, 0, 1.5f}, {-303, 0, 6}});
        stop->Passenger = her;
        police = obj("PoliceCar", false);
        police->transform().setPosition({-300, 0, -90});
        police->addComponent<PoliceChase>();
        stop->PoliceCar = police;
        stop->Arrow = gs->Arrow;
    }
};

}  // namespace

TEST_F(Drop, TheCountdownWaitsWhileSheGetsOffThenThePoliceComeAfterTheBus) {
    play();
    const double entered = moveBus(dropAt);
    const double dropped = until([&] { return stop->isParked; });
    EXPECT_NEAR(dropped - entered, 1 / 0.3 + 1 / 60.0, 2 / 60.0);
    EXPECT_FALSE(gs->IsGameStarted);
    EXPECT_FALSE(active(gs->TimeBar));
    EXPECT_FALSE(active(gs->Arrow));
    EXPECT_TRUE(kinematic());
    EXPECT_FALSE(body->activeSelf());
    EXPECT_TRUE(active(stop->PassengerPickingCamera));
    EXPECT_FALSE(active(stop->MainCamera));
    EXPECT_TRUE(stop->FakeCar->getComponent<engine::Animation>()->isPlaying("Take 001"));
    auto* herClip = her->getComponent<engine::Animation>();
    EXPECT_TRUE(herClip->isPlaying("Take 001"));
    EXPECT_NEAR(herClip->time(), 3.0f, 0.02f);  // played from its end, backwards

    const float timeLeft = gs->totalTime;
    const engine::Vec3 door = at(her);
    runTo(dropped + 1);
    EXPECT_NEAR(herClip->time(), 2.0f, 0.02f);
    EXPECT_NEAR(glm::distance(door, at(her)), 1.5f, 0.05f);  // she walks off
    runTo(dropped + kCutScene - 0.05);
    EXPECT_EQ(gs->totalTime, timeLeft);  // the countdown stood still all through the scene
    EXPECT_FALSE(police->activeSelf());
    EXPECT_TRUE(her->activeSelf());

    runTo(dropped + kCutScene + 0.02);
    EXPECT_TRUE(gs->IsGameStarted);
    EXPECT_FALSE(her->activeSelf());
    EXPECT_TRUE(body->activeSelf());
    EXPECT_FALSE(kinematic());
    EXPECT_FALSE(active(stop->FakeCar));
    EXPECT_TRUE(police->activeSelf());
    EXPECT_TRUE(active(stop->PoliceCamera));
    EXPECT_FALSE(active(stop->PassengerPickingCamera));
    EXPECT_FALSE(active(stop->MainCamera));
    EXPECT_TRUE(police->getComponent<PoliceChase>()->isChasing());

    // Three seconds of the police view: the clock runs, the controls stay hidden, the car comes.
    const engine::Vec3 policeFrom = at(police);
    runTo(dropped + kCutScene + 2.95);
    EXPECT_LT(gs->totalTime, timeLeft - 2.9f);
    EXPECT_FALSE(active(gs->ObjectiveDialog));
    EXPECT_FALSE(active(gs->TimeBar));
    EXPECT_GT(glm::distance(policeFrom, at(police)), 5.0f);
    runTo(dropped + kCutScene + 3.02);
    EXPECT_TRUE(active(gs->ObjectiveDialog));
    EXPECT_TRUE(oneOf(gs->objectiveText->text, kChaseTexts)) << gs->objectiveText->text;
    EXPECT_FALSE(active(stop->PoliceCamera));
    EXPECT_TRUE(active(stop->MainCamera));
    EXPECT_FALSE(active(gs->Arrow));

    // The stop stays, idle: coming back in plays nothing again.
    gs->okButtonClicked();
    moveBus(away);
    moveBus(dropAt);
    wait(8);
    EXPECT_NE(world.find("AirportStop"), nullptr);
    EXPECT_EQ(stop->parkingfill->fillAmount(), 0.0f);
    EXPECT_TRUE(gs->IsGameStarted);
    EXPECT_TRUE(active(stop->MainCamera));
    EXPECT_FALSE(active(stop->PassengerPickingCamera));
    EXPECT_FALSE(kinematic());
}

TEST_F(Passengers, ADropWithoutItsSceneDataSaysSoOnce) {
    engine::GameObject* group = obj("Level1");
    engine::GameObject* o = world.createObject("BareDrop", group);
    o->transform().setPosition(dropAt);
    auto* box = o->addComponent<engine::BoxCollider>();
    box->setSize({6, 4, 14});
    box->setIsTrigger(true);
    auto* stop = o->addComponent<DropPassenger>();
    stop->parkingfill = widget<engine::Image>("BareFill");
    stop->PlayerTaxi = obj("Floating");  // no parent with a body
    stop->FakeCar = obj("NoClipBus", false);
    stop->PoliceCar = obj("PlainCar", false);  // no PoliceChase
    play();
    const double entered = moveBus(dropAt);
    runTo(entered + 12);
    EXPECT_TRUE(stop->isParked);
    EXPECT_EQ(logCount("Level1/BareDrop", "'Floating' has no parent with a Rigidbody"), 1);
    EXPECT_EQ(logCount("Level1/BareDrop", "'NoClipBus' has no Animation"), 1);
    EXPECT_EQ(logCount("Level1/BareDrop", "'PlainCar' has no PoliceChase"), 1);
    for (const char* field :
         {"MainCamera", "PassengerPickingCamera", "PoliceCamera", "Passenger", "Arrow"})
        EXPECT_EQ(logCount("Level1/BareDrop", std::string("'") + field + "'"), 1) << field;
    EXPECT_TRUE(gs->IsGameStarted);
    EXPECT_TRUE(active(stop->PoliceCar));
    EXPECT_TRUE(active(gs->ObjectiveDialog));
    EXPECT_TRUE(oneOf(gs->objectiveText->text, kChaseTexts));
}
