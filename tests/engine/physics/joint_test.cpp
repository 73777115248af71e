// The ball joint: a hanging body held at its anchor, a towed body following its tractor through
// a kinematic switch (which rebuilds the Bullet body under the joint), and joints that hold
// nothing saying why.
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty World and
// nothing carries over between them.
struct JointTest : ::testing::Test {
    World world;

    // The position is the centre of a 1 m cube, so its faces lie 0.5 from it; the anchors used
    // below sit outside the cubes.
    GameObject* block(const std::string& name, Vec3 at, float mass, bool kinematic = false) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->setSize({1, 1, 1});
        auto* rb = o->addComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setIsKinematic(kinematic);
        return o;
    }
    // Each anchor is an offset from its own object: `anchor` from `o`, which carries the joint,
    // and `connectedAnchor` from `to`, which may be null.
    Joint* join(GameObject* o, GameObject* to, Vec3 anchor, Vec3 connectedAnchor) {
        auto* j = o->addComponent<Joint>();
        j->connectedBody = to;
        j->anchor = anchor;
        j->connectedAnchor = connectedAnchor;
        return j;
    }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest step, since a float quotient just under a whole number
        // would otherwise lose one: 0.5 s gives 25 steps, 0.04 s gives 2.
        for (int i = 0; i < int(s / 0.02f + 0.5f); ++i) world.frame(Time::kFixedStepTicks);
    }
};

// Searches everything captured since the last clear, so clear the log before the action under test
// or an older line may match.
bool logMentions(const std::string& what) {
    const auto& lines = log::captured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

TEST_F(JointTest, HangingBodyStaysOnItsAnchorInsteadOfFalling) {
    GameObject* hook = block("Hook", {0, 10, 0}, 1, true);
    GameObject* load = block("Load", {0, 8, 0}, 50);
    // Both anchors start at y = 9 (8 + 1 and 10 - 1), so the joint has no gap to pull shut.
    Joint* j = join(load, hook, {0, 1, 0}, {0, -1, 0});
    seconds(2);
    EXPECT_TRUE(j->isJoined());
    EXPECT_NEAR(glm::distance(j->worldAnchor(), j->worldConnectedAnchor()), 0.0f, 0.02f);
    EXPECT_NEAR(load->transform().position().y, 8.0f, 0.05f);

    // Let go: it falls.
    j->setEnabled(false);
    seconds(1);
    // A second of free fall is about 4.9 m, which takes the load from 8 to roughly 3.
    EXPECT_LT(load->transform().position().y, 5.0f);
}

TEST_F(JointTest, TowedBodyFollowsThroughAKinematicHoldOfItsTractor) {
    GameObject* ground = world.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({400, 1, 400});
    GameObject* tractor = block("Tractor", {0, 0.5f, 0}, 100);
    GameObject* trailer = block("Trailer", {0, 0.5f, -3}, 50);
    // The anchors meet at z = -1.5, which keeps the centres 3 apart; the last check relies on that
    // distance.
    Joint* j = join(trailer, tractor, {0, 0, 1.5f}, {0, 0, -1.5f});
    seconds(0.5f);
    // The tractor is held (as a paused vehicle is) and let go again: the body under the joint is
    // rebuilt each time, and the joint with it.
    tractor->getComponent<Rigidbody>()->setIsKinematic(true);
    seconds(0.2f);
    EXPECT_TRUE(j->isJoined());
    tractor->getComponent<Rigidbody>()->setIsKinematic(false);
    seconds(0.2f);
    EXPECT_TRUE(j->isJoined());
    auto* rb = tractor->getComponent<Rigidbody>();
    for (int i = 0; i < 100; ++i) {
        // The push is renewed before every step, for 100 steps or 2 s.
        rb->addForce({0, 0, 2000});
        world.frame(Time::kFixedStepTicks);
    }
    EXPECT_GT(tractor->transform().position().z, 2.0f);
    EXPECT_NEAR(trailer->transform().position().z, tractor->transform().position().z - 3, 0.1f);
}

TEST_F(JointTest, JointWithoutABodyOnEitherSideHoldsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        bool withOwnBody, withTarget, targetIsSelf;
        const char* message;
    };
    const Case cases[] = {
        {"unset", true, false, false, "connectedBody is not set"},
        {"self", true, false, true, "connectedBody is its own body"},
        {"no own body", false, true, false, "no live Rigidbody on its object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log::clearCaptured();
        GameObject* other = block("Other", {5, 5, 5}, 1);
        GameObject* self = world.createObject("Self");
        if (c.withOwnBody) self->addComponent<Rigidbody>();
        // `targetIsSelf` wins over `withTarget`; with neither set the joint gets null.
        Joint* j = join(self, c.targetIsSelf ? self : c.withTarget ? other : nullptr, {}, {});
        seconds(0.1f);
        EXPECT_FALSE(j->isJoined());
        EXPECT_TRUE(logMentions(c.message));
        world.destroy(self);
        world.destroy(other);
        // Destroyed objects last until the end of their frame, so these steps clear them before
        // the next case reuses the names.
        seconds(0.04f);
    }
}

}  // namespace
