// The guidance pointer, stepped through frames: facing a target that moves during the frame,
// turning toward it gradually, starting on the level's target and taking a new one by message.
#include "camera/cam_smooth_look_at.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int64_t kFrame = engine::Time::kTicksPerSecond / 60;

// Carries its object round a circle during the per-frame step, so the pointer's late step is the
// only place it can catch up within the frame.
struct PointerTestOrbit : engine::Component {
    float radius = 8;
    float degreesPerSecond = 90;
    float angle = 0;
    void update() override {
        angle += degreesPerSecond * world().time().deltaTime();
        const float a = angle * engine::math::kDeg2Rad;
        transform().setPosition({radius * std::sin(a), 2, radius * std::cos(a)});
    }
};
BUSLINE_COMPONENT(PointerTestOrbit);

int loggedCount(const std::string& a, const std::string& b) {
    const auto& lines = engine::log::captured();
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    }));
}

// Degrees between the pointer's forward axis and the direction to `at`.
float offBy(const engine::GameObject& pointer, engine::Vec3 at) {
    const engine::Vec3 want = glm::normalize(at - pointer.transform().position());
    const engine::Vec3 f = pointer.transform().forward();
    // atan2 of sine and cosine stays exact near zero, where acos of a float cannot.
    return std::atan2(glm::length(glm::cross(f, want)), glm::dot(f, want)) * engine::math::kRad2Deg;
}

struct Pointer : ::testing::Test {
    engine::World world;
    engine::GameObject* pointer = nullptr;
    CamSmoothLookAt* look = nullptr;
    engine::GameObject* east = nullptr;   // level 1's start target
    engine::GameObject* north = nullptr;  // level 2's

    void SetUp() override {
        engine::log::clearCaptured();
        engine::GameObject* root = world.createObject("Arrow");
        pointer = world.createObject("arrowP", root);
        look = pointer->addComponent<CamSmoothLookAt>();
        east = world.createObject("East");
        east->transform().setPosition({10, 0, 0});
        north = world.createObject("North");
        north->transform().setPosition({0, 0, 10});
        look->StartTarget = {east, north};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    float angleToward(engine::GameObject* o) const {
        return offBy(*pointer, o->transform().position());
    }
};

}  // namespace

TEST_F(Pointer, UnsmoothedItFacesAMovingTargetExactlyOnEveryFrame) {
    look->smooth = false;
    world.prefs().setInt(PrefKeys::CurrentLevel, 2);
    north->addComponent<PointerTestOrbit>();
    for (int i = 0; i < 240; ++i) {
        frames(1);
        ASSERT_LT(angleToward(north), 0.01f) << "frame " << i;
    }
}

TEST_F(Pointer, SmoothedItTurnsPartOfTheWayEachFrame) {
    // Level 1 starts on East, 90 degrees to the right of where the pointer faces.
    const float share = 6.0f / 60.0f;  // damping times the frame's seconds
    for (int n = 1; n <= 20; ++n) {
        frames(1);
        const float left = 90.0f * std::pow(1.0f - share, float(n));
        ASSERT_NEAR(angleToward(east), left, 0.02f) << "frame " << n;
    }
    frames(100);
    EXPECT_LT(angleToward(east), 0.01f);
    // The turn stays level: no roll, no pitch toward a target on its own height.
    EXPECT_NEAR(pointer->transform().up().y, 1.0f, 1e-5f);
}

TEST_F(Pointer, ARigidBodyUnderThePointerHasItsRotationFrozenAtStart) {
    auto* body = pointer->addComponent<engine::Rigidbody>();
    body->setUseGravity(false);
    EXPECT_FALSE(body->freezeRotation());
    frames(1);
    EXPECT_TRUE(body->freezeRotation());
}

TEST_F(Pointer, TheEndTargetArrivesAsANamedMessageWithAnObject) {
    look->smooth = false;
    frames(2);
    EXPECT_LT(angleToward(east), 0.01f);
    engine::GameObject* drop = world.createObject("DropPosition");
    drop->transform().setPosition({-5, 0, -5});
    ASSERT_TRUE(pointer->sendMessage("ChangeToEndTarget", engine::Ref<engine::GameObject>(drop)));
    EXPECT_EQ(look->target.get(), drop);
    frames(1);
    EXPECT_LT(angleToward(drop), 0.01f);
    // Named in a script by its name, as a level designer would.
    ASSERT_TRUE(pointer->sendMessage("ChangeToEndTarget", std::string("North")));
    frames(1);
    EXPECT_LT(angleToward(north), 0.01f);
}

TEST_F(Pointer, AMissingEndTargetKeepsTheOldOne) {
    look->smooth = false;
    frames(1);
    pointer->sendMessage("ChangeToEndTarget", engine::Ref<engine::GameObject>());
    frames(1);
    EXPECT_EQ(look->target.get(), east);
    EXPECT_EQ(loggedCount("arrowP", "ChangeToEndTarget without an object"), 1);
}

TEST_F(Pointer, BadStartTargetsAreReportedOnceAndThePointerHoldsStill) {
    struct Case {
        const char* what;
        int level;
        int entries;  // of {East, North}; -1 leaves entry 0 unset
        const char* says;
    } cases[] = {
        {"empty array", 1, 0, "StartTarget has no entry for level 1 (0 entries)"},
        {"level past the array", 3, 2, "StartTarget has no entry for level 3 (2 entries)"},
        {"level 0", 0, 2, "StartTarget has no entry for level 0"},
        {"unset entry", 1, -1, "StartTarget entry 0 for level 1 is not set"},
    };
    for (const auto& c : cases) {
        engine::World w;
        engine::log::clearCaptured();
        w.prefs().setInt(PrefKeys::CurrentLevel, c.level);
        engine::GameObject* p = w.createObject("Arrow");
        p = w.createObject("arrowP", p);
        p->transform().setEulerAngles({0, 30, 0});
        auto* l = p->addComponent<CamSmoothLookAt>();
        engine::GameObject* e = w.createObject("East");
        e->transform().setPosition({10, 0, 0});
        if (c.entries < 0) l->StartTarget = {engine::Ref<engine::GameObject>()};
        for (int i = 0; i < c.entries; ++i) l->StartTarget.push_back(e);
        for (int i = 0; i < 30; ++i) w.frame(kFrame);
        EXPECT_EQ(loggedCount("CamSmoothLookAt on 'Arrow/arrowP'", c.says), 1) << c.what;
        EXPECT_NEAR(p->transform().eulerAngles().y, 30.0f, 1e-3f) << c.what;
    }
}
