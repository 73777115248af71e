// The driven bus's six body variants chosen by "Selected Bus", and the wheels that
// MoveWheels gives the long models' third axle: on the road, turning with it, either way.
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/settings_store.h"
#include "objectives/arrow_handler_script.h"
#include "vehicle/enable_selected_truck.h"
#include "vehicle/final_selected_bus.h"
#include "vehicle/move_wheels.h"
#include "vehicle/wheel_spinners.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace engine;
using namespace vehicle_test;

namespace {

GameObject* ground(World& w) {
    GameObject* g = w.createObject("Ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->transform().setLocalScale({400, 1, 2000});
    g->addComponent<BoxCollider>();
    return g;
}

GameObject* busWithModel(World& w, std::optional<int> model) {
    if (model) w.prefs().setInt("Selected Bus", *model);
    ground(w);
    GameObject* bus = w.instantiateTemplate("bus", {0, 0, 0}, Quat(1, 0, 0, 0));
    runFrames(w, 2);
    return bus;
}

std::string meshOf(GameObject* o) {
    auto* r = o ? o->getComponent<MeshRenderer>() : nullptr;
    return r ? r->meshName() : "";
}

struct ModelCase {
    std::optional<int> stored;
    int shown;
    const char* cab;
    bool driver;
};

class SelectedModel : public ::testing::TestWithParam<ModelCase> {};

}  // namespace

// Every stored number shows exactly one body, with its own shell and the cab its model shares;
// a number that is no model falls back to model 1 rather than leaving the bus invisible.
TEST_P(SelectedModel, ShowsOneBodyWithItsCab) {
    const ModelCase c = GetParam();
    World w;
    GameObject* bus = busWithModel(w, c.stored);
    ASSERT_NE(bus, nullptr);
    for (int n = 1; n <= 6; ++n) {
        GameObject* body = bus->transform().find("Bodies/Model" + std::to_string(n));
        ASSERT_NE(body, nullptr) << n;
        EXPECT_EQ(body->activeInHierarchy(), n == c.shown) << n;
        EXPECT_EQ(meshOf(body->transform().find("Body")), "fleet_body" + std::to_string(n));
    }
    GameObject* shown = bus->transform().find("Bodies/Model" + std::to_string(c.shown));
    EXPECT_EQ(meshOf(shown->transform().find("Cab")), c.cab);
    EXPECT_EQ(bus->transform().find("Driver")->activeSelf(), c.driver);
    EXPECT_EQ(bus->transform().find("Indicators")->activeSelf(), c.driver);
}

INSTANTIATE_TEST_SUITE_P(
    Fleet, SelectedModel,
    ::testing::Values(ModelCase{std::nullopt, 1, "fleet_cab_a", true},
                      ModelCase{1, 1, "fleet_cab_a", true}, ModelCase{2, 2, "fleet_cab_b", true},
                      ModelCase{3, 3, "fleet_cab_a", false}, ModelCase{4, 4, "fleet_cab_b", true},
                      ModelCase{5, 5, "fleet_cab_b", true}, ModelCase{6, 6, "fleet_cab_b", true},
                      ModelCase{0, 1, "fleet_cab_a", true}, ModelCase{7, 1, "fleet_cab_a", true},
                      ModelCase{-40, 1, "fleet_cab_a", true}));

// The three-model selector: model 2 hides the extra wheels and the first collider set, models
// 1 and 3 the second set, and a model it does not know changes nothing.
TEST(SelectedBusSelector, ShowsItsThreeModelsAndLeavesTheOthersAlone) {
    struct Case {
        int model;
        int shown;  // 0: none
        bool wheelsDrawn, set1, set2;
    };
    for (Case c : {Case{1, 1, true, true, false}, Case{2, 2, false, false, true},
                   Case{3, 3, true, true, false}, Case{5, 0, true, true, true}}) {
        SCOPED_TRACE(c.model);
        World w;
        w.prefs().setInt("Selected Bus", c.model);
        GameObject* root = w.createObject("Bus");
        GameObject* variants[3];
        for (int i = 0; i < 3; ++i) {
            variants[i] = w.createObject("Bus" + std::to_string(i + 1), root);
            variants[i]->setActive(false);
        }
        GameObject* wheel = w.createObject("ExtraWheel", root);
        auto* wheelRenderer = wheel->addComponent<MeshRenderer>();
        GameObject* set1 = w.createObject("Set1", root);
        GameObject* set2 = w.createObject("Set2", root);
        auto* s = root->addComponent<SelectedBus>();
        s->Bus1 = variants[0];
        s->Bus2 = variants[1];
        s->Bus3 = variants[2];
        s->ExtraWheels = {wheel};
        s->ColliderType1 = {set1};
        s->ColliderType2 = {set2};
        runFrames(w, 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(variants[i]->activeSelf(), i + 1 == c.shown) << i;
        EXPECT_EQ(wheelRenderer->enabled(), c.wheelsDrawn);
        EXPECT_EQ(set1->activeSelf(), c.set1);
        EXPECT_EQ(set2->activeSelf(), c.set2);
    }
}

// A vehicle woken during a level shows its outside and opens its boarding zones; put away, it
// undoes that, except that an outside already showing when it woke stays showing.
TEST(EnableSelectedTruck, FollowsItsVehicleAndKeepsAnOutsideThatWasAlreadyShowing) {
    for (bool outsideShowing : {false, true}) {
        SCOPED_TRACE(outsideShowing);
        World w;
        w.prefs().setInt("Selected Bus", 4);
        GameObject* truck = w.createObject("Truck");
        truck->setActive(false);
        GameObject* outside = w.createObject("Outside");
        outside->setActive(outsideShowing);
        GameObject* inside = w.createObject("Inside");
        GameObject* zone = w.createObject("Zone");
        auto* box = zone->addComponent<BoxCollider>();
        box->setEnabled(false);
        auto* t = truck->addComponent<enableSelectedTruck>();
        t->TruckMeshes = outside;
        t->InnerView = inside;
        t->checkInColliders = {zone};
        runFrames(w, 1);

        truck->setActive(true);
        EXPECT_TRUE(outside->activeSelf());
        EXPECT_EQ(inside->activeSelf(), outsideShowing);
        EXPECT_TRUE(box->enabled());
        EXPECT_EQ(t->currentTruck, 4);
        EXPECT_EQ(t->alreadyActive, outsideShowing);

        truck->setActive(false);
        EXPECT_EQ(outside->activeSelf(), outsideShowing);
        EXPECT_TRUE(inside->activeSelf());
        EXPECT_FALSE(box->enabled());
    }
}

namespace {

// The coach (model 3) on flat ground, its third axle's wheels handed to MoveWheels.
struct Coach : ::testing::Test {
    World w;
    GameObject* bus = nullptr;
    VehicleController* drive = nullptr;
    GameObject* wheel[2] = {nullptr, nullptr};
    MoveWheels* mover = nullptr;

    void SetUp() override {
        bus = busWithModel(w, 3);
        ASSERT_NE(bus, nullptr);
        drive = bus->getComponent<VehicleController>();
        GameObject* model = bus->transform().find("Bodies/Model3");
        mover = model->getComponent<MoveWheels>();
        ASSERT_NE(mover, nullptr);
        wheel[0] = model->transform().find("ExtraAxle/AxleL/ExtraWheelL");
        wheel[1] = model->transform().find("ExtraAxle/AxleR/ExtraWheelR");
        ASSERT_NE(wheel[0], nullptr);
        ASSERT_NE(wheel[1], nullptr);
        runSeconds(w, 1.5);
    }
    // Where the bottom of the tyre is, above the road (y = 0): the wheel's centre less its radius.
    static float lowest(GameObject* o) { return o->transform().position().y - 0.5f; }
    // Degrees the wheel turned about its axle since `before` (its local rotation then),
    // positive as a wheel rolling forward turns.
    static float turnedSince(const Quat& before, GameObject* o) {
        Quat d = glm::inverse(before) * o->transform().localRotation();
        if (d.w < 0) d = -d;
        return glm::degrees(2.0f * std::atan2(d.x, d.w));
    }
};

}  // namespace

TEST_F(Coach, ThirdAxleHasItsOwnCollidersSizedFromItsMeshes) {
    for (GameObject* o : wheel) {
        WheelCollider* c = mover->colliderOf(*o);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->gameObject().name(), o->name() + "Collider");
        EXPECT_EQ(c->gameObject().transform().parent(), o->transform().parent());
        EXPECT_NEAR(c->radius, 0.5f, 0.01f);
        EXPECT_FLOAT_EQ(c->suspensionDistance, 0.6f);
        EXPECT_EQ(c->attachedRigidbody(), bus->getComponent<Rigidbody>());
        EXPECT_TRUE(c->isGrounded());
    }
}

// Standing, driving off and stopping again, the third axle's tyres touch the road: never floating
// above it or sunk into it by more than a couple of centimetres.
TEST_F(Coach, ThirdAxleWheelsRestOnTheRoad) {
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (GameObject* o : wheel) EXPECT_NEAR(lowest(o), 0.0f, 0.03f) << o->name();
    };
    check("standing");
    drive->setThrottleInput(1);
    runSeconds(w, 3);
    check("driving");
    drive->setThrottleInput(0);
    drive->setBrakeInput(1);
    runSeconds(w, 4);
    check("stopped");
}

// Over a kerb under the third axle only, its wheels ride up onto it while the body stays level.
TEST_F(Coach, ThirdAxleWheelsClimbOntoAKerbBeneathThem) {
    GameObject* kerb = w.createObject("Kerb");
    kerb->transform().setPosition({0, 0.075f, -3.6f});
    kerb->transform().setLocalScale({4, 0.15f, 1.3f});
    kerb->addComponent<BoxCollider>();
    runSeconds(w, 1);
    for (GameObject* o : wheel) EXPECT_NEAR(lowest(o), 0.15f, 0.03f) << o->name();
    EXPECT_NEAR(bus->transform().position().y, 0.0f, 0.05f);
}

// The wheels turn the way the bus rolls: a mark at the top of the tyre goes forward when the
// bus goes forward and backward in reverse, as far as the road has moved under it.
TEST_F(Coach, ThirdAxleWheelsTurnWithTheRoadEitherWay) {
    for (float throttle : {1.0f, -1.0f}) {
        SCOPED_TRACE(throttle);
        drive->setThrottleInput(throttle);
        runSeconds(w, 2);
        ASSERT_GT(std::abs(drive->speed()), 1.0f);
        EXPECT_GT(drive->speed() * throttle, 0.0f);
        for (GameObject* o : wheel) {
            // over one frame a wheel rolling without slip turns by distance / radius
            Quat before = o->transform().localRotation();
            float forward = drive->speed();
            runFrames(w, 1);
            float rolled = glm::degrees(forward / 60.0f / 0.5f);
            EXPECT_GT(turnedSince(before, o) * throttle, 0.0f) << o->name() << " turns backward";
            EXPECT_NEAR(turnedSince(before, o), rolled, 0.2f * std::abs(rolled)) << o->name();
        }
        drive->setThrottleInput(0);
        drive->setBrakeInput(1);
        runSeconds(w, 5);
        drive->setBrakeInput(0);
    }
}

// The steady spinners turn about their own x axis at their fixed rates.
TEST(WheelSpinners, TurnAtTheirSteadyRates) {
    World w;
    GameObject* a = w.createObject("Show");
    a->addComponent<WheelRotate>();
    GameObject* b = w.createObject("Stand");
    b->addComponent<moveTyre>();
    runFrames(w, 1);
    Quat a0 = a->transform().rotation();
    runSeconds(w, 0.1);
    Quat turnedA = glm::inverse(a0) * a->transform().rotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turnedA)), 20.0f, 0.5f);
    EXPECT_GT(glm::axis(turnedA).x, 0.99f);
    EXPECT_NEAR(b->transform().eulerAngles().x, 7 * 250.0f / 60.0f, 0.5f);
    EXPECT_NEAR(b->transform().eulerAngles().y, 0.0f, 1e-3f);
}

// A steering wheel mesh under a body held a little high (a bus on its springs' full travel):
// MoveWheels reaches it down to the road and turns it with its collider's steer angle.
TEST(MoveWheelsSteering, SteeringMeshReachesTheRoadAndFollowsTheSteerAngle) {
    World w;
    ground(w);
    GameObject* body = w.createObject("Car");
    body->transform().setPosition({0, 1.0f, 0});
    auto* rb = body->addComponent<Rigidbody>();  // floating: heavy, without gravity
    rb->setMass(50000);
    rb->setUseGravity(false);
    GameObject* mesh = w.createObject("WheelFL", body);
    mesh->transform().setLocalPosition({-1, -0.3f, 2});
    mesh->addComponent<MeshRenderer>()->setMesh("fleet_wheel_l");
    auto* mover = body->addComponent<MoveWheels>();
    mover->WheelsThatSteer = {mesh};
    runFrames(w, 5);
    WheelCollider* c = mover->colliderOf(*mesh);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isGrounded());
    EXPECT_NEAR(mesh->transform().position().y, 0.5f, 0.02f);  // tyre on the road, not at 0.7
    EXPECT_FLOAT_EQ(mesh->transform().localPosition().x, -1.0f);

    c->steerAngle = 20;
    runFrames(w, 2);
    EXPECT_NEAR(mesh->transform().forward().x, std::sin(glm::radians(20.0f)), 0.01f);
}
