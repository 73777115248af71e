// The roll guard: on a plain object its threshold to the degree, and on the game's bus driven
// hard round a bend with real vehicle physics, loaded high so that it would tip over without it.
#include "vehicle/safe_turn.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle_controller.h"
#include "vehicle/bus_standard_input.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace vehicle_test;

TEST(SafeTurn, ARollBeyondThirtyDegreesEitherWayIsLevelledInTheSameFrame) {
    struct Case {
        float roll;
        bool levelled;
    };
    World w;
    GameObject* o = w.createObject("Body");
    auto* guard = o->addComponent<safeTurn>();
    for (Case c : {Case{29, false}, Case{30, false}, Case{31, true}, Case{180, true},
                   Case{329, true}, Case{330, false}, Case{331, false}, Case{0, false}}) {
        SCOPED_TRACE(c.roll);
        o->transform().setLocalEulerAngles({10, 40, c.roll});
        runFrames(w, 1);
        EXPECT_NEAR(guard->zAxis, c.roll, 1e-3f);
        const Vec3 e = o->transform().localEulerAngles();
        EXPECT_NEAR(e.x, 10, 1e-3f);
        EXPECT_NEAR(e.y, 40, 1e-3f);
        const float roll = c.levelled ? 0 : c.roll;
        EXPECT_NEAR(std::remainder(e.z - roll, 360.0f), 0, 1e-3f);
    }
}

namespace {

// The game's bus on flat ground with its load raised 2.5 m: at speed, a full turn of the wheel
// rolls it onto its side.
struct TopHeavyBus : ::testing::Test {
    World w;
    GameObject* bus = nullptr;
    BusStandardInput* input = nullptr;
    VehicleController* drive = nullptr;

    void SetUp() override {
        GameObject* ground = w.createObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->transform().setLocalScale({2000, 1, 2000});
        ground->addComponent<BoxCollider>();
        bus = w.instantiateTemplate("bus", {0, 0, 0}, Quat(1, 0, 0, 0));
        ASSERT_NE(bus, nullptr);
        bus->getComponent<Rigidbody>()->setCenterOfMass({0, 3.5f, 0.5f});
        input = bus->getComponent<BusStandardInput>();
        drive = bus->getComponent<VehicleController>();
        runSeconds(w, 1);
    }
    // Up to speed on the straight, then the wheel hard over; the largest roll from level seen.
    float hardTurn() {
        input->AcceleratorPressed();
        while (drive->speed() < 15) runFrames(w, 1);
        input->RightPressed();
        float worst = 0;
        for (int frame = 0; frame < 60 * 6; ++frame) {
            runFrames(w, 1);
            const float z = bus->transform().localEulerAngles().z;
            worst = std::max(worst, std::min(z, 360 - z));
        }
        return worst;
    }
};

}  // namespace

TEST_F(TopHeavyBus, WithoutTheGuardAHardTurnRollsItOver) {
    EXPECT_GT(hardTurn(), 45.0f);
}

TEST_F(TopHeavyBus, TheGuardKeepsItWithinThirtyDegreesOfLevel) {
    bus->addComponent<safeTurn>();
    EXPECT_LE(hardTurn(), 30.0f);
    EXPECT_GT(bus->transform().position().y, -0.5f);  // still on the ground, wheels down
    EXPECT_LT(std::abs(bus->transform().up().y - 1), 0.2f);
}
