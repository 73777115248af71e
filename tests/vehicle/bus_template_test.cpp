// The driven bus as the game builds it from its template, on flat ground, driven only through its
// standard input as the pedals and the wheel drive it: it should feel like a 12 m city bus.
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle_controller.h"
#include "vehicle/bus_standard_input.h"
#include "vehicle_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace vehicle_test;

namespace {

constexpr float kKmh = 1.0f / 3.6f;

// The tags of whatever touches the body carrying it.
struct TouchedTags : Component {
    std::vector<std::string> tags;
    void onCollisionEnter(const Collision& c) override {
        if (c.gameObject) tags.push_back(c.gameObject->tag());
    }
};

struct DrivenBus : ::testing::Test {
    World w;
    GameObject* bus = nullptr;
    BusStandardInput* input = nullptr;
    VehicleController* drive = nullptr;

    void SetUp() override {
        GameObject* ground = w.createObject("Ground");
        ground->transform().setPosition({0, -0.5f, 500});
        ground->transform().setLocalScale({400, 1, 2000});
        ground->addComponent<BoxCollider>();
        bus = w.instantiateTemplate("bus", {0, 0, 0}, Quat(1, 0, 0, 0));
        ASSERT_NE(bus, nullptr);
        input = bus->getComponent<BusStandardInput>();
        drive = bus->getComponent<VehicleController>();
        ASSERT_NE(input, nullptr);
        runSeconds(w, 1);
    }
    Vec3 position() const { return bus->transform().position(); }
};

}  // namespace

TEST_F(DrivenBus, AcceleratesLikeABusAndTheBrakePedalStopsItFrom50WithinThirtyMetres) {
    input->AcceleratorPressed();
    double reached50 = -1;
    for (int frame = 1; frame <= 60 * 40; ++frame) {
        w.frame(kFrame);
        if (reached50 < 0 && drive->speed() >= 50 * kKmh) reached50 = frame / 60.0;
    }
    EXPECT_GT(reached50, 6.0);  // a bus, not a sports car
    EXPECT_LT(reached50, 20.0);
    EXPECT_GT(drive->speed(), 70 * kKmh);
    EXPECT_LT(drive->speed(), 90 * kKmh);

    input->AcceleratorReleased();
    while (drive->speed() > 50 * kKmh) w.frame(kFrame);
    float from = position().z;
    input->BrakePressed();
    runSeconds(w, 1);
    EXPECT_GT(drive->speed(), 1.0f);  // still rolling after a second: no wall-like stop
    runSeconds(w, 5);
    EXPECT_LT(std::abs(drive->speed()), 0.05f);
    EXPECT_LT(position().z - from, 30.0f);
    EXPECT_GT(position().z - from, 8.0f);
    EXPECT_NEAR(position().x, 0, 0.1f);  // straight on, braking too
}

TEST_F(DrivenBus, CarriesTheTaggedCollidersAndShowsOnlyModelOne) {
    struct Tagged {
        const char* tag;
        bool trigger;
    };
    for (Tagged t : {Tagged{"Bus", false}, Tagged{"Car", false}, Tagged{"snow", true}}) {
        SCOPED_TRACE(t.tag);
        GameObject* o = w.findWithTag(t.tag);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->getComponentInParent<Rigidbody>(), bus->getComponent<Rigidbody>());
        auto* box = o->getComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isTrigger(), t.trigger);
    }
    for (int model = 1; model <= 6; ++model) {
        GameObject* body = bus->transform().find("Bodies/Model" + std::to_string(model));
        ASSERT_NE(body, nullptr) << model;
        EXPECT_EQ(body->activeSelf(), model == 1) << model;
    }
    EXPECT_FALSE(bus->transform().find("BrakeLights")->activeSelf());
    EXPECT_FALSE(bus->transform().find("Headlights")->activeSelf());
}

// A stone falling on the roof or rolling into the side meets the collider tagged "Car" first: it
// is the bus's outer shell, so the stones' hazard (which looks for "Car") sees every hit.
TEST_F(DrivenBus, WhatStrikesTheBusMeetsItsCarCollider) {
    struct Drop {
        const char* where;
        Vec3 from;
        Vec3 velocity;
    };
    for (Drop d : {Drop{"roof", {0, 6, 1}, {0, 0, 0}}, Drop{"side", {4, 2.0f, 1}, {-6, 0, 0}}}) {
        SCOPED_TRACE(d.where);
        GameObject* stone = w.createObject("Stone");
        stone->transform().setPosition(d.from);
        stone->addComponent<BoxCollider>();
        auto* body = stone->addComponent<Rigidbody>();
        body->setMass(100);
        body->setVelocity(d.velocity);
        auto* touched = stone->addComponent<TouchedTags>();
        runSeconds(w, 1.5f);
        ASSERT_FALSE(touched->tags.empty());
        EXPECT_EQ(touched->tags.front(), "Car");
        w.destroy(stone);
        runSeconds(w, 0.5f);
    }
}
