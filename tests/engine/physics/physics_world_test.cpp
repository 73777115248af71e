// Bodies, colliders, triggers, contacts, teleports and rays, each on a small scene built for it
// and stepped through real frames (one physics step per frame).
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes every physics event it hears as "<object> <event> <other object>".
struct EventLog : Component {
    std::vector<std::string>* out = nullptr;
    Collision lastHit;
    void note(const char* what, const Collider& other) {
        if (out) out->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        note("touch", *c.collider);
        lastHit = c;
    }
};

struct Physics : ::testing::Test {
    World world;
    std::vector<std::string> events;

    GameObject* box(const std::string& name, Vec3 position, Vec3 size,
                    GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        o->transform().setPosition(position);
        o->addComponent<BoxCollider>()->setSize(size);
        return o;
    }
    GameObject* trigger(const std::string& name, Vec3 position, Vec3 size) {
        GameObject* o = box(name, position, size);
        o->getComponent<BoxCollider>()->setIsTrigger(true);
        return o;
    }
    Rigidbody* body(GameObject* o, float mass = 1, bool kinematic = false) {
        auto* rb = o->addComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setIsKinematic(kinematic);
        return rb;
    }
    EventLog* listen(GameObject* o) {
        auto* l = o->addComponent<EventLog>();
        l->out = &events;
        return l;
    }
    GameObject* ground() { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(Time::kFixedStepTicks);
    }
    size_t count(const std::string& line) const {
        return size_t(std::count(events.begin(), events.end(), line));
    }
    PhysicsWorld& physics() { return world.system<PhysicsWorld>(); }
};

bool logMentions(const std::string& what) {
    const auto& lines = log::captured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

}  // namespace

TEST_F(Physics, ABoxFallsUnderGravityAndComesToRestOnTheGround) {
    ground();
    GameObject* crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    body(crate, 10);
    steps(25);
    // Semi-implicit Euler from rest: y = 5 - g dt² n(n+1)/2 after n steps.
    EXPECT_NEAR(crate->transform().position().y, 5.0f - 9.81f * 0.0004f * 325.0f, 1e-3f);
    steps(125);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(crate->getComponent<Rigidbody>()->velocity()), 0.05f);
}

TEST_F(Physics, TriggerEntryStayAndExitReachBothSidesOncePerStep) {
    listen(trigger("Zone", {0, 0, 0}, {2, 2, 2}));
    // The mover's collider sits on a child: the child and the body's object both hear.
    GameObject* mover = world.createObject("Mover");
    mover->transform().setPosition({-4, 0, 0});
    body(mover, 1, true);
    GameObject* nose = box("Nose", {-4, 0, 0}, {1, 1, 1}, mover);
    listen(mover);
    listen(nose);

    // The boxes overlap while the mover is within 1.5 of the zone's centre.
    auto moveTo = [&](float x) {
        mover->transform().setPosition({x, 0, 0});
        steps(1);
    };
    for (int i = 1; i <= 24; ++i) moveTo(-4 + 0.1f * float(i));  // up to x = -1.6
    EXPECT_TRUE(events.empty());
    moveTo(-1.45f);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(events, (Lines{"Zone enter Nose", "Nose enter Zone", "Mover enter Zone"}));
    events.clear();
    for (int i = 1; i <= 29; ++i) moveTo(-1.45f + 0.1f * float(i));  // up to x = 1.45
    EXPECT_EQ(count("Zone stay Nose"), 29u);
    EXPECT_EQ(count("Nose stay Zone"), 29u);
    EXPECT_EQ(count("Mover stay Zone"), 29u);
    EXPECT_EQ(events.size(), 87u);
    events.clear();
    moveTo(1.55f);
    EXPECT_EQ(events, (Lines{"Zone exit Nose", "Nose exit Zone", "Mover exit Zone"}));
    events.clear();
    moveTo(2.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(Physics, LeavingTheSimulationInsideATriggerIsOneExit) {
    struct Case {
        const char* how;
        std::function<void(GameObject* mover)> leave;
    };
    std::vector<Case> cases = {
        {"collider disabled",
         [](GameObject* m) { m->getComponent<BoxCollider>()->setEnabled(false); }},
        {"object deactivated", [](GameObject* m) { m->setActive(false); }},
        {"object destroyed", [this](GameObject* m) { world.destroy(m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        events.clear();
        GameObject* zone = trigger("Zone", {0, 0, 0}, {2, 2, 2});
        listen(zone);
        GameObject* mover = box("Mover", {0, 0, 0}, {1, 1, 1});
        Ref<GameObject> moverRef(mover);
        body(mover, 1, true);
        steps(3);
        EXPECT_EQ(count("Zone enter Mover"), 1u);
        EXPECT_EQ(count("Zone stay Mover"), 2u);
        c.leave(mover);
        steps(3);
        // A destroyed object is still there, and staying, until the end of its frame.
        EXPECT_EQ(count("Zone exit Mover"), 1u);
        EXPECT_EQ(events.back(), "Zone exit Mover");
        world.destroy(zone);
        // The destroyed case has freed the mover already; the handle tells.
        if (moverRef) world.destroy(moverRef.get());
        steps(1);
    }
}

TEST_F(Physics, StaticCollidersTogetherSendNothing) {
    listen(trigger("Zone", {0, 0, 0}, {2, 2, 2}));
    listen(box("Wall", {0.5f, 0, 0}, {1, 1, 1}));
    listen(trigger("OtherZone", {0, 0.5f, 0}, {1, 1, 1}));
    steps(5);
    EXPECT_TRUE(events.empty());
}

TEST_F(Physics, ALandingIsOneContactOnEachSideWithThePointAndTheImpactSpeed) {
    listen(ground());
    GameObject* crate = box("Crate", {0, 2.5f, 0}, {1, 1, 1});
    body(crate, 5);
    EventLog* crateLog = listen(crate);
    // A 2 m drop takes about 0.64 s.
    steps(30);
    EXPECT_TRUE(events.empty());
    steps(30);
    EXPECT_EQ(events, (std::vector<std::string>{"Ground touch Crate", "Crate touch Ground"}));
    EXPECT_NEAR(crateLog->lastHit.point.y, 0.0f, 0.05f);
    EXPECT_EQ(crateLog->lastHit.gameObject->name(), "Ground");
    EXPECT_NEAR(glm::length(crateLog->lastHit.relativeVelocity), std::sqrt(2 * 9.81f * 2.0f), 0.5f);
    steps(60);  // resting on it is not a new touch
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(Physics, TeleportPutsABodyExactlyThereAtRest) {
    ground();
    GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 5);
    rb->setVelocity({8, 3, 0});
    rb->setAngularVelocity({0, 4, 0});
    steps(5);
    Vec3 to{10, 3, -7};
    world.teleport(*crate, to, math::angleAxis(90, math::kUp));
    EXPECT_EQ(crate->transform().position(), to);
    EXPECT_EQ(glm::length(rb->velocity()), 0.0f);
    EXPECT_EQ(glm::length(rb->angularVelocity()), 0.0f);
    steps(1);
    // One step of falling from rest, from exactly there.
    EXPECT_NEAR(crate->transform().position().x, to.x, 1e-5f);
    EXPECT_NEAR(crate->transform().position().z, to.z, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_NEAR(glm::length(Vec2(rb->velocity().x, rb->velocity().z)), 0.0f, 1e-6f);
}

TEST_F(Physics, ObjectsMovedByGameCodeTakeTheirCollidersAlong) {
    // A static wall moved by code: rays meet it where it now is.
    GameObject* wall = box("Wall", {0, 0, 5}, {4, 4, 1});
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    wall->transform().setPosition({0, 0, 9});
    hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8.5f, 1e-4f);

    // A kinematic paddle moved by code shoves a crate out of its way.
    ground();
    GameObject* paddle = box("Paddle", {-3, 0.5f, -20}, {1, 1, 3});
    body(paddle, 1, true);
    GameObject* crate = box("Crate", {0, 0.5f, -20}, {1, 1, 1});
    body(crate, 1);
    steps(10);
    for (int i = 1; i <= 40; ++i) {
        paddle->transform().setPosition({-3 + 0.1f * float(i), 0.5f, -20});
        steps(1);
    }
    EXPECT_NEAR(paddle->transform().position().x, 1.0f, 1e-5f);
    EXPECT_GT(crate->transform().position().x, 1.4f);
}

// A trigger volume on a child of a body goes wherever the body goes: moved by game code, by the
// simulation, and after standing still for a while (when nothing has to place it again).
TEST_F(Physics, TriggersRidingOnABodyFollowItWhoeverMovesIt) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* how;
        bool kinematic;
        std::function<void(GameObject* carrier, int step)> move;  // called before each step
    };
    const Case cases[] = {
        {"moved by code", true,
         [](GameObject* c, int i) { c->transform().setPosition({0, 10 - 0.1f * float(i), 0}); }},
        {"moved by code after standing still", true,
         [](GameObject* c, int i) {
             if (i > 30) c->transform().setPosition({0, 10 - 0.1f * float(i - 30), 0});
         }},
        {"falling", false, [](GameObject*, int) {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        std::vector<std::string> heard;  // outlives the world, whose teardown still reports
        World w;
        GameObject* pad = w.createObject("Pad");
        pad->transform().setPosition({0, 0, 0});
        pad->addComponent<BoxCollider>()->setSize({4, 1, 4});  // solid, from y -0.5 to 0.5
        GameObject* carrier = w.createObject("Carrier");
        carrier->transform().setPosition({0, 10, 0});
        auto* rb = carrier->addComponent<Rigidbody>();
        rb->setIsKinematic(k.kinematic);
        GameObject* sensor = w.createObject("Sensor", carrier);
        sensor->transform().setLocalPosition({0, -1, 0});
        auto* volume = sensor->addComponent<BoxCollider>();
        volume->setSize({1, 1, 1});
        volume->setIsTrigger(true);
        auto* log = sensor->addComponent<EventLog>();
        log->out = &heard;
        // The sensor's bottom is 1.5 below the carrier; it meets the pad's top (0.5) once the
        // carrier is below 2, and is heard in that step or (a volume placed after the step that
        // moved it) the next one.
        int entered = -1, below = -1;
        for (int i = 1; i <= 150 && entered < 0; ++i) {
            k.move(carrier, i);
            w.frame(Time::kFixedStepTicks);
            const float y = carrier->transform().position().y;
            if (!heard.empty()) {
                entered = i;
                EXPECT_LT(y, 2.0f);
            }
            if (below < 0 && y < 2.0f) below = i;
        }
        ASSERT_GT(entered, 0) << "the sensor never met the pad";
        EXPECT_GE(entered, below);
        EXPECT_LE(entered, below + 1);
        EXPECT_EQ(heard, (Lines{"Sensor enter Pad"}));
    }
}

TEST_F(Physics, RaysFindTheNearestSolidColliderAndPassTriggersUnlessAsked) {
    GameObject* zone = trigger("Zone", {0, 0, 3}, {2, 2, 2});
    GameObject* far = box("Far", {0, 0, 20}, {2, 2, 2});
    // A two-part body: the ray names the part it met.
    GameObject* cart = world.createObject("Cart");
    cart->transform().setPosition({0, 0, 10});
    body(cart, 1)->setUseGravity(false);
    box("Front", {0, 0, 9}, {1, 1, 1}, cart);
    box("Back", {0, 0, 11}, {1, 1, 1}, cart);

    auto hit = physics().raycast({0, 0, 0}, {0, 0, 2}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), world.find("Front"));
    EXPECT_NEAR(hit->distance, 8.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
    EXPECT_NEAR(hit->point.z, 8.5f, 1e-4f);
    EXPECT_EQ(hit->collider->attachedRigidbody(), cart->getComponent<Rigidbody>());

    hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100, /*hitTriggers=*/true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), zone);

    hit = physics().raycast({0, 0, 10}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), world.find("Back"));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 8.0f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 1, 0}, 100));
    EXPECT_EQ(far->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(Physics, EnablingAndActivatingKeepBulletInStep) {
    GameObject* floor = ground();
    GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 1);
    steps(200);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(rb->isSleeping());
    // Without the floor's collider the crate wakes and falls through where the floor was.
    floor->getComponent<BoxCollider>()->setEnabled(false);
    steps(25);
    EXPECT_NEAR(crate->transform().position().y, 0.5f - 9.81f * 0.0004f * 325.0f, 0.02f);
    // A deactivated body stays where it was and carries on when it comes back.
    crate->setActive(false);
    float y = crate->transform().position().y;
    steps(25);
    EXPECT_EQ(crate->transform().position().y, y);
    crate->setActive(true);
    steps(1);
    EXPECT_LT(crate->transform().position().y, y);
    EXPECT_LT(rb->velocity().y, -4.0f);
    // Made kinematic, it hangs where it is.
    rb->setIsKinematic(true);
    y = crate->transform().position().y;
    steps(10);
    EXPECT_EQ(crate->transform().position().y, y);
}

TEST_F(Physics, BadValuesAreReportedAndSafe) {
    log::clearCaptured();
    GameObject* crate = box("Crate", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 3);
    rb->setMass(0);
    rb->setMass(std::nanf(""));
    EXPECT_EQ(rb->mass(), 3.0f);
    crate->getComponent<BoxCollider>()->setSize({-2, 2, 2});
    EXPECT_EQ(crate->getComponent<BoxCollider>()->size(), Vec3(2, 2, 2));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {std::nanf(""), 0, 0}, 10));
    EXPECT_TRUE(logMentions("Rigidbody on 'Crate': mass 0"));
    EXPECT_TRUE(logMentions("BoxCollider on 'Crate': negative size"));
    EXPECT_TRUE(logMentions("not a number"));

    // A scene naming a broken friction curve is refused with the file, object and field.
    auto file = std::filesystem::temp_directory_path() / "busline_bad_wheel.json";
    std::ofstream(file) << R"({"objects": [{"name": "Cart", "components": [
        {"type": "Rigidbody"},
        {"type": "WheelCollider", "sidewaysFriction": {"extremumSlip": -1}}]}]})";
    log::clearCaptured();
    EXPECT_FALSE(world.loadSceneFile(file, "Bad"));
    EXPECT_TRUE(logMentions("busline_bad_wheel.json"));
    EXPECT_TRUE(logMentions("'Cart'"));
    EXPECT_TRUE(logMentions("sidewaysFriction"));
    std::filesystem::remove(file);
}

TEST_F(Physics, ForceModesAndDragActOverSteps) {
    struct Case {
        ForceMode mode;
        float wantedSpeed;  // after one step, for a push of 10 on 2 kg
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Rigidbody* rb = body(box("Puck", {x += 10, 0, 0}, {1, 1, 1}), 2);
        rb->setUseGravity(false);
        rb->addForce({0, 0, 10}, c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().z, c.wantedSpeed, 1e-4f);
        steps(1);  // a force lasts one step; an impulse is given once
        EXPECT_NEAR(rb->velocity().z, c.wantedSpeed, 1e-4f);
    }
    // Drag 1 takes the speed down by a factor e each second.
    Rigidbody* rb = body(box("Drifter", {-10, 0, 0}, {1, 1, 1}), 2);
    rb->setUseGravity(false);
    rb->setDrag(1);
    rb->setVelocity({0, 0, 5});
    steps(50);
    EXPECT_NEAR(rb->velocity().z, 5 * std::exp(-1.0f), 0.01f);
}
