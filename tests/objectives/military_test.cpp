// The switch bay and the trailer hitch in the level fixture, with real trigger volumes, and the
// handover on "MAIN" moving the driving (the controller's BUS, the camera's target) to the next
// vehicle.
#include "camera/cam_smooth_follow.h"
#include "camera/follow_driven_vehicle.h"
#include "level/zone_fixture.h"
#include "objectives/joint_script.h"
#include "objectives/switch_to_truck.h"
#include "vehicle/bus_standard_input.h"
#include "vehicle/vehicle_handover.h"

namespace {

// Fixture for handing the driving from the bus to another vehicle. The bus starts as the camera's
// target, and the truck waits inactive with its own input component. SwitchBay adds a bay that
// fills a bar while the bus stands in it and then swaps to the truck; Hitch adds a trailer that
// turns bus and trailer into one rig. Tests call play() first, then move the bus into a volume or
// call the component's methods directly, and read the outcome from the active flags, the prefs,
// the controller's BUS and the camera's target.
struct Military : level_test::ZoneScene {
    engine::GameObject* camera = nullptr;
    engine::GameObject* truck = nullptr;

    void SetUp() override {
        ZoneScene::SetUp();
        bus->setTag("Car");
        obj("MAIN")->addComponent<VehicleHandover>();
        camera = obj("Main Camera");
        camera->addComponent<CamSmoothFollow>()->target = bus;
        camera->addComponent<FollowDrivenVehicle>();
        truck = obj("Truck", false);
        truck->addComponent<BusStandardInput>();
    }
    // Leaves the level running with the bus at rest and clear of the volumes, so a later moveBus()
    // into one counts as a fresh entry. CarSpeed is zeroed before the first frame because the
    // bay's bar only fills for a standing bus.
    void play(int level) {
        career(level);
        prefs().setFloat("CarSpeed", 0);
        frames(1);
        gs->okButtonClicked();
        moveBus(away);
        frames(2);
    }
};

struct SwitchBay : Military {
    engine::Vec3 bayAt{300, 0, 0};
    SwitchToTruck* bay = nullptr;
    engine::GameObject* fakeCar = nullptr;
    void SetUp() override {
        Military::SetUp();
        bay = volume("TruckSwitch", bayAt)->addComponent<SwitchToTruck>();
        bay->parkingfill = widget<engine::Image>("SwitchFill");
        bay->Car = bus;
        fakeCar = obj("FakeCar", false);
        bay->FakeCar = fakeCar;
        bay->FakeCar2 = truck;
        bay->MainCamera = camera;
        bay->ParkingCamera = obj("ParkingCamera", false);
        // The gates start open and not closed, the reverse of what SwitchCar() must leave, so the
        // checks on them cannot pass by default.
        bay->openGate = obj("OpenGate");
        bay->closeGate = obj("CloseGate", false);
    }
};

}  // namespace

// The two times bracket the moment the bar fills. At 0.3 per second, the rate the passenger stops
// are tested with, it would read 0.9 after 3.0 s and be full after about 3.33 s.
TEST_F(SwitchBay, StandingThreeSecondsIsNotEnoughAndThreePointFourIs) {
    play(1);
    const double entered = moveBus(bayAt);
    runTo(entered + 3.0);
    EXPECT_FALSE(bay->isParked);
    EXPECT_GT(bay->parkingfill->fillAmount(), 0.85f);
    EXPECT_TRUE(bus->activeSelf());
    runTo(entered + 3.4);
    EXPECT_TRUE(bay->isParked);
    EXPECT_FALSE(bus->activeSelf());
    EXPECT_TRUE(fakeCar->activeSelf());
    EXPECT_TRUE(bay->ParkingCamera->activeSelf());
    EXPECT_FALSE(camera->activeSelf());
}

TEST_F(SwitchBay, LeavingOrRollingEmptiesTheBar) {
    play(1);
    moveBus(bayAt);
    wait(2);
    EXPECT_GT(bay->parkingfill->fillAmount(), 0.5f);
    prefs().setFloat("CarSpeed", 1.0f);  // 1 is moving already
    frames(1);
    EXPECT_EQ(bay->parkingfill->fillAmount(), 0.0f);
    prefs().setFloat("CarSpeed", 0);
    // The bus never left the volume, so standing again refills the bar. Without this wait it would
    // still be empty, and the check after leaving would prove nothing.
    wait(2);
    moveBus(away);
    frames(1);
    EXPECT_EQ(bay->parkingfill->fillAmount(), 0.0f);
    EXPECT_FALSE(bay->startFilling);
}

// Calls the two steps directly instead of waiting for the bar. No frame is stepped before the
// checks, so the handover must be complete when SwitchCar() returns.
TEST_F(SwitchBay, SwitchCarHandsTheDrivingToTheTruckAndStoresTheCheckpoint) {
    play(1);
    bay->MakeReadyAnimation();
    bay->SwitchCar();
    EXPECT_TRUE(truck->activeSelf());
    EXPECT_FALSE(bay->gameObject().activeSelf());
    EXPECT_TRUE(bay->closeGate->activeSelf());
    EXPECT_FALSE(bay->openGate->activeSelf());
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(prefs().getInt("CheckPointStatus", 0), 1);
    EXPECT_EQ(gs->BUS.get(), truck);
    EXPECT_EQ(camera->getComponent<CamSmoothFollow>()->target.get(), truck);
}

// The hitch point is a child of the bus, so moving the bus onto the trailer is what makes the two
// volumes meet.
struct Hitch : Military {
    engine::Vec3 trailerAt{300, 0, 0};
    JointScript* hitch = nullptr;
    engine::GameObject* rig = nullptr;
    engine::GameObject* trailer = nullptr;
    void SetUp() override {
        Military::SetUp();
        engine::GameObject* pin = volume("HitchPoint", away, bus);
        // Puts the pin on the bus's own origin, whatever position the volume was created at.
        pin->transform().setLocalPosition({0, 0, 0});
        hitch = pin->addComponent<JointScript>();
        trailer = volume("Trailer", trailerAt);
        trailer->setTag("Joint");
        rig = obj("Rig", false);
        rig->addComponent<BusStandardInput>();
        hitch->Front = bus;
        hitch->Back = trailer;
        hitch->FinalTruck = rig;
        hitch->FrontPos = obj("FrontPos");
        // Ten metres from the trailer, so a bus found at x = 310 was put there by the hitch and
        // not by moveBus(), which leaves it at 300.
        hitch->FrontPos->transform().setPosition({310, 0, 0});
        hitch->ParkingPosition = obj("ParkingPosition", false);
        obj("Chekpoint");
    }
};

// A hitch that does not know its tractor still makes the rig, and says what it left undone.
TEST_F(Hitch, WithoutItsTractorTheHitchStillMakesTheRigAndSaysSo) {
    // Cleared before play() so that the field is already missing on the first frame.
    hitch->Front = nullptr;
    play(1);
    moveBus(trailerAt);
    frames(1);
    EXPECT_TRUE(hitch->isJoint);
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_FALSE(trailer->activeSelf());
    // The hitch reaches its tractor through Front, so with that unset the bus stays visible beside
    // the new rig.
    EXPECT_TRUE(bus->activeSelf());
    EXPECT_EQ(logCount("[error] JointScript on '" + hitch->gameObject().path() + "'",
                       "field 'Front' is not set; the tractor is neither parked nor put away"),
              1);
}

TEST_F(Hitch, MeetingTheTrailersHitchMakesTheRigOnceAndItsOkHandsItOver) {
    play(1);
    hitch->GoOn();  // the level's first OK: nothing is hitched yet, nothing is stored
    EXPECT_EQ(prefs().getInt("CheckPointStatus", 0), 0);
    EXPECT_FALSE(hitch->ParkingPosition->activeSelf());

    moveBus(trailerAt);
    frames(1);
    EXPECT_TRUE(hitch->isJoint);
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_FALSE(bus->activeSelf());
    EXPECT_FALSE(trailer->activeSelf());
    EXPECT_TRUE(gs->isTrailerAttached);
    EXPECT_TRUE(gs->ObjectiveDialog->activeSelf());
    EXPECT_EQ(gs->objectiveText->text, "Transport the military supplies to the destination");
    EXPECT_FALSE(gs->isForward);  // the gear toggled once
    EXPECT_EQ(world.find("Chekpoint"), nullptr);
    EXPECT_NEAR(bus->transform().position().x, 310, 1e-3);

    // A second meeting changes nothing: the gear stays where the first left it.
    hitch->JointFixing();
    // The first meeting put the trailer away. Bringing it back shows whether anything hides it a
    // second time.
    trailer->setActive(true);
    frames(2);
    // A second toggle would have turned this back to true.
    EXPECT_FALSE(gs->isForward);
    EXPECT_TRUE(trailer->activeSelf());

    // The same call that stored nothing before the hitching now saves the checkpoint, shows the
    // parking position and hands the driving to the rig.
    hitch->GoOn();
    EXPECT_EQ(prefs().getInt("CheckPointStatus", 0), 1);
    EXPECT_TRUE(hitch->ParkingPosition->activeSelf());
    EXPECT_EQ(gs->BUS.get(), rig);
    EXPECT_EQ(camera->getComponent<CamSmoothFollow>()->target.get(), rig);
}
