// The guidance arrow in a level scene: it points at the level's stop, switches to the
// destination when the level's vehicle changes, and reports bad per-level data once.
#include "level/level_fixture.h"
#include "objectives/arrow_handler_script.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

int loggedCount(const std::string& a, const std::string& b) {
    const auto& lines = engine::log::captured();
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    }));
}

struct Guidance : level_test::LevelScene {
    ArrowHandlerScript* handler = nullptr;
    std::vector<engine::GameObject*> stops, destinations, markers;

    void SetUp() override {
        LevelScene::SetUp();
        gs->Arrow->transform().setPosition({0, 5, 0});
        handler = obj("ArrowHandler")->addComponent<ArrowHandlerScript>();
        handler->arrow = gs->Arrow;
        // Level n: its stop n*50 m east, its destination n*50 m north, under an inactive marker.
        for (int level = 1; level <= 3; ++level) {
            const std::string n = std::to_string(level);
            stops.push_back(obj("Stop" + n));
            stops.back()->transform().setPosition({float(level) * 50, 0, 0});
            markers.push_back(obj("Marker" + n, false));
            destinations.push_back(world.createObject("Destination" + n, markers.back()));
            destinations.back()->transform().setPosition({0, 0, float(level) * 50});
            handler->Stop.push_back(stops.back());
            handler->Destination.push_back(destinations.back());
        }
    }
    // Degrees between the arrow's forward axis and the direction to `o`.
    float offFrom(engine::GameObject* o) const {
        const engine::Transform& a = gs->Arrow->transform();
        const engine::Vec3 want = glm::normalize(o->transform().position() - a.position());
        // atan2 of sine and cosine stays exact near zero, where acos of a float cannot.
        return std::atan2(glm::length(glm::cross(a.forward(), want)), glm::dot(a.forward(), want)) *
               engine::math::kRad2Deg;
    }
};

}  // namespace

TEST_F(Guidance, PointsAtTheStopThenAtTheDestination) {
    career(2);
    EXPECT_EQ(standIn->lastState(), 0);
    frames(1);
    EXPECT_EQ(standIn->lastState(), 5);
    EXPECT_EQ(handler->levelNumber, 2);
    EXPECT_EQ(handler->target.get(), stops[1]);
    EXPECT_LT(offFrom(stops[1]), 0.01f);
    // It follows a target that moves.
    stops[1]->transform().setPosition({-30, 0, 40});
    frames(1);
    EXPECT_LT(offFrom(stops[1]), 0.01f);
    EXPECT_FALSE(markers[1]->activeSelf());

    handler->ChangeTargetTransform();
    EXPECT_TRUE(markers[1]->activeSelf());
    EXPECT_FALSE(markers[0]->activeSelf());
    EXPECT_FALSE(markers[2]->activeSelf());
    frames(1);
    EXPECT_LT(offFrom(destinations[1]), 0.01f);
    // The arrow keeps its world up: it never rolls.
    EXPECT_NEAR(glm::dot(gs->Arrow->transform().right(), engine::math::kUp), 0.0f, 1e-5f);
}

// A vehicle already active when the scene loads asks for the switch before the arrow has started;
// the level must still begin at its stop with the destination hidden.
TEST_F(Guidance, ASwitchAskedBeforeTheStartIsIgnored) {
    career(1);
    handler->ChangeTargetTransform();
    frames(2);
    EXPECT_EQ(handler->target.get(), stops[0]);
    EXPECT_FALSE(markers[0]->activeSelf());
    EXPECT_LT(offFrom(stops[0]), 0.01f);
}

namespace {

struct BadGuidanceCase {
    const char* what;
    int level;
    void (*spoil)(ArrowHandlerScript&);
    const char* says;
    bool pointsAtStop;
    bool destinationShown;
};

void PrintTo(const BadGuidanceCase& c, std::ostream* os) { *os << c.what; }

const BadGuidanceCase kBadGuidance[] = {
    {"NoStops", 1, [](ArrowHandlerScript& h) { h.Stop.clear(); },
     "Stop has no entry for level 1 (0 entries)", false, true},
    {"LevelPastTheArrays", 4, [](ArrowHandlerScript&) {},
     "Stop has no entry for level 4 (3 entries)", false, false},
    {"UnsetStop", 2, [](ArrowHandlerScript& h) { h.Stop[1] = {}; },
     "Stop entry 1 for level 2 is not set", false, true},
    {"NoDestinations", 1, [](ArrowHandlerScript& h) { h.Destination.clear(); },
     "Destination has no entry for level 1 (0 entries)", true, false},
    {"UnsetDestination", 3, [](ArrowHandlerScript& h) { h.Destination[2] = {}; },
     "Destination entry 2 for level 3 is not set", true, false},
    {"NoArrow", 1, [](ArrowHandlerScript& h) { h.arrow = {}; }, "field 'arrow' is not set", false,
     true},
};

struct BadGuidance : Guidance, ::testing::WithParamInterface<BadGuidanceCase> {};

}  // namespace

TEST_P(BadGuidance, IsReportedOnceAndLeavesTheRestAlone) {
    const BadGuidanceCase& c = GetParam();
    career(c.level);
    c.spoil(*handler);
    gs->Arrow->transform().setEulerAngles({0, 200, 0});
    frames(3);
    if (c.pointsAtStop)
        EXPECT_LT(offFrom(stops[size_t(c.level - 1)]), 0.01f);
    else
        EXPECT_NEAR(gs->Arrow->transform().eulerAngles().y, 200.0f, 1e-3f);
    const float yawBefore = gs->Arrow->transform().eulerAngles().y;

    handler->ChangeTargetTransform();
    handler->ChangeTargetTransform();
    frames(3);
    EXPECT_EQ(loggedCount("ArrowHandlerScript on 'ArrowHandler'", c.says), 1);
    const bool shown = std::any_of(markers.begin(), markers.end(),
                                   [](engine::GameObject* m) { return m->activeSelf(); });
    EXPECT_EQ(shown, c.destinationShown);
    if (shown && handler->arrow)
        EXPECT_LT(offFrom(destinations[size_t(c.level - 1)]), 0.01f);
    else
        EXPECT_NEAR(gs->Arrow->transform().eulerAngles().y, yawBefore, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Guidance, BadGuidance, ::testing::ValuesIn(kBadGuidance),
                         [](const auto& info) { return std::string(info.param.what); });
