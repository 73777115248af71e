// The light grid picks the lights of each cell of the ground: every lamp along a long road lights
// the road beneath it, a cell keeps its nearest lights when more reach it, and lights past the
// grid's limits are left out rather than overflowing it.
#include "engine/render/light_grid.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// A street of lamps 25 m apart along X, 6 m up, reaching 20 m.
std::vector<GridLight> street(int n) {
    std::vector<GridLight> lamps;
    for (int i = 0; i < n; ++i) lamps.push_back({Vec3(-200.0f + 25.0f * float(i), 6, 3), 20});
    return lamps;
}

}  // namespace

TEST(LightGrid, EveryLampLightsTheGroundBeneathIt) {
    auto lamps = street(17);  // x from -200 to 200: 400 m of road
    LightGrid grid;
    grid.build(lamps, Vec3(0), 8, 2);
    for (size_t i = 0; i < lamps.size(); ++i) {
        auto under = grid.lightsAt(lamps[i].position.x, lamps[i].position.z);
        ASSERT_FALSE(under.empty()) << "lamp " << i;
        EXPECT_EQ(under.front(), int(i)) << "the lamp overhead comes first";
    }
    // Halfway between two lamps both reach; far from the street none does.
    auto between = grid.lightsAt(-200 + 12.5f, 3);
    EXPECT_EQ(between.size(), 2u);
    EXPECT_TRUE(grid.lightsAt(0, 100).empty());
    EXPECT_TRUE(grid.lightsAt(5000, 3).empty()) << "outside the grid";
}

TEST(LightGrid, AFullCellKeepsItsNearestLights) {
    // Five lights west of the cell from 0 to 8 m, at different distances; it names two.
    std::vector<GridLight> lights = {{Vec3(-30, 0, 4), 40}, {Vec3(-2, 0, 4), 40}, {Vec3(-20, 0, 4), 40},
                                     {Vec3(-10, 0, 4), 40}, {Vec3(-1, 0, 4), 40}};
    LightGrid grid;
    grid.build(lights, Vec3(0), 8, 2);
    auto at = grid.lightsAt(0.5f, 0.5f);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0], 4);
    EXPECT_EQ(at[1], 1);
    // Four a cell at most, whatever is asked; none when no light is wanted.
    grid.build(lights, Vec3(0), 8, 9);
    EXPECT_EQ(grid.lightsAt(0.5f, 0.5f).size(), size_t(LightGrid::kPerCell));
    grid.build(lights, Vec3(0), 8, 0);
    EXPECT_TRUE(grid.lightsAt(0.5f, 0.5f).empty());
}

TEST(LightGrid, FollowsTheEyeAndIgnoresWhatItCannotName) {
    LightGrid grid;
    // Moved 1 km away, the grid covers the lamps there and not the old street.
    std::vector<GridLight> far = {{Vec3(1000, 5, 1000), 15}};
    grid.build(far, Vec3(990, 0, 1010), 8, 4);
    EXPECT_EQ(grid.lightsAt(1000, 1000), std::vector<int>{0});
    EXPECT_EQ(int(grid.origin().x) % 8, 0) << "cells keep to whole steps";
    // Lights of no reach are skipped; past kMaxLights the rest are left out.
    std::vector<GridLight> many(LightGrid::kMaxLights + 5, GridLight{Vec3(0, 5, 0), 30});
    many[0].range = 0;
    grid.build(many, Vec3(0), 8, 4);
    auto at = grid.lightsAt(0, 0);
    ASSERT_EQ(at.size(), 4u);
    for (int i : at) {
        EXPECT_GT(i, 0);
        EXPECT_LT(i, LightGrid::kMaxLights);
    }
    EXPECT_TRUE(std::all_of(grid.cells().begin(), grid.cells().end(),
                            [](uint8_t c) { return c <= LightGrid::kMaxLights; }));
}
