// The mini-map's guidance over the camera's picture: the roads, the way ahead and the current
// target drawn in the map's own colours, the same whatever the weather, with the target kept on
// the rim when it lies beyond the map.
#include "camera/mini_map_guide.h"

#include "engine/input/input.h"
#include "engine/path/waypoint_path.h"
#include "engine/physics/box_collider.h"
#include "level/level_fixture.h"
#include "objectives/arrow_handler_script.h"

#include <algorithm>
#include <cmath>

namespace {

bool same(engine::Color a, engine::Color b) {
    const auto near = [](float x, float y) { return std::abs(x - y) < 1e-3f; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

struct MiniMap : level_test::LevelScene {
    MiniMapGuide* guide = nullptr;
    engine::Camera* mapCamera = nullptr;
    engine::GameObject* stop = nullptr;
    ArrowHandlerScript* arrow = nullptr;

    void SetUp() override {
        LevelScene::SetUp();
        world.system<engine::Input>().setScreenSize(1280, 720);
        // A road north from the spawn, the level's route along it and a stop on it.
        engine::GameObject* road = obj("Road");
        road->setTag("Road");
        road->transform().setPosition({0, 0, 100});
        road->transform().setLocalScale({10, 0.3f, 300});
        road->addComponent<engine::BoxCollider>();
        engine::GameObject* group = gs->levels[0].get();
        engine::GameObject* route = world.createObject("Route");
        route->transform().setParent(group, false);
        route->addComponent<engine::WaypointPath>()->points = {{0, 0, 0}, {0, 0, 200}};
        stop = obj("BusStop");
        stop->transform().setPosition({0, 0, 40});
        arrow = obj("Guidance")->addComponent<ArrowHandlerScript>();
        arrow->target = stop;
        engine::GameObject* cam = obj("MiniMapCamera");
        cam->transform().setPosition({0, 350, 0});
        mapCamera = cam->addComponent<engine::Camera>();
        mapCamera->orthographic = true;
        mapCamera->orthographicSize = 60;
        guide = obj("HudExtras")->addComponent<MiniMapGuide>();
        guide->miniMapCamera = mapCamera;
        career(1);
        // The level starts the bus at the route's start.
        gs->SpownPoint[0]->transform().setPosition({0, 0, 0});
        gs->SpownPoint[0]->transform().setEulerAngles({0, 0, 0});
    }
    std::vector<engine::OverlayCommand> drawn() {
        frames(1);
        return world.system<engine::Overlay>().commands();
    }
    static std::vector<engine::OverlayCommand> of(const std::vector<engine::OverlayCommand>& all,
                                                  engine::Color colour) {
        std::vector<engine::OverlayCommand> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [&](const auto& c) { return same(c.color, colour); });
        return out;
    }
};

}  // namespace

TEST_F(MiniMap, ShowsTheTargetTheWayAheadAndTheRoadsInItsOwnColoursByDayNightAndSnow) {
    frames(1);
    std::vector<std::vector<engine::OverlayCommand>> byWeather;
    for (const char* weather : {"sunny", "night", "snowy"}) {
        gs->levelWeather[0] = weather;
        gs->start();
        gs->okButtonClicked();
        byWeather.push_back(drawn());
    }
    const auto& day = byWeather[0];
    ASSERT_FALSE(day.empty());
    // The map's own ground covers the camera's square first: 1034.. across, the bottom 246 rows.
    EXPECT_TRUE(same(day[0].color, MiniMapGuide::kGround));
    EXPECT_FLOAT_EQ(day[0].screen.x, 1034);
    EXPECT_FLOAT_EQ(day[0].screen.height, 246);
    EXPECT_FALSE(of(day, MiniMapGuide::kRoad).empty());
    // The way ahead runs north from the bus (up the square, toward the top of the screen).
    const auto route = of(day, MiniMapGuide::kRoute);
    ASSERT_FALSE(route.empty());
    for (const auto& dot : route) EXPECT_GE(dot.screen.y + dot.screen.height / 2, 246 - 128 - 3);
    // The stop, 40 m north of the bus at 256 px for 120 m: 85 px above the map's middle.
    const auto target = of(day, MiniMapGuide::kTarget);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_NEAR(target[0].screen.x + target[0].screen.width / 2, 1034 + 128, 0.5f);
    EXPECT_NEAR(target[0].screen.y + target[0].screen.height / 2,
                (256 - 10) - 128 + 40 * 256.0f / 120, 0.5f);
    // Night and snow draw the very same map.
    for (size_t w = 1; w < byWeather.size(); ++w) {
        ASSERT_EQ(byWeather[w].size(), day.size());
        for (size_t i = 0; i < day.size(); ++i)
            EXPECT_TRUE(same(byWeather[w][i].color, day[i].color));
    }
}

TEST_F(MiniMap, ATargetBeyondTheMapStaysOnItsRimAndNoneIsDrawnWithoutOne) {
    frames(1);
    gs->okButtonClicked();
    stop->transform().setPosition({500, 0, 40});  // far east
    auto target = of(drawn(), MiniMapGuide::kTarget);
    ASSERT_EQ(target.size(), 1u);
    // On the visible right rim (the square's last 10 columns lie past the screen's edge).
    EXPECT_NEAR(target[0].screen.x + target[0].screen.width / 2, 1034 + 256 - 10 - 10, 0.5f);
    arrow->target.reset();
    EXPECT_TRUE(of(drawn(), MiniMapGuide::kTarget).empty());
}
