// The generated world, driven with the preview scene's bus: every level's spawn point puts the bus
// on a road it can drive away on, and every destination bay holds a bus standing in it. These
// catch a spawn or bay moved off the paving, a bay trigger that misses the bus, and a level table
// that no longer matches the groups it names.
#include "engine/app/resources.h"
#include "engine/base/log.h"
#include "engine/gltf/gltf_model.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts the bus entering the trigger it is placed on.
struct BayWatch : Component {
    int busEntries = 0;
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().name() == "Bus") ++busEntries;
    }
};

struct WorldMap : ::testing::Test {
    World world;
    GameObject* bus = nullptr;
    VehicleController* drive = nullptr;
    nlohmann::json levels;

    void SetUp() override {
        log::clearCaptured();
        ASSERT_TRUE(world.loadSceneNow("WorldPreview"));
        bus = world.find("Bus");
        ASSERT_NE(bus, nullptr);
        drive = bus->getComponent<VehicleController>();
        ASSERT_NE(drive, nullptr);
    }
    const nlohmann::json& table() {
        if (levels.is_null()) {
            auto text = readFile(world.assets() / "data" / "levels.json");
            if (!text) throw std::runtime_error("no assets/data/levels.json");
            levels = nlohmann::json::parse(*text);
        }
        return levels;
    }
    void run(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 50)); i < n; ++i) world.frameSeconds(0.02);
    }
    GameObject& object(const std::string& path) {
        GameObject* o = world.findIncludingInactive(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // The paved surface a vertical ray meets at (x, z), seen from above everything but the bus;
    // null over anything that is not tagged as road.
    // The surface under (x, z) with the bus out of the way. A sign hung over the way (the depot's
    // name board) is looked past while the tallest bus passes under it: a ray up from the surface
    // below meets its underside 4 m or more above. Anything standing on the surface contains that
    // ray's start, so the ray misses it and it counts as the surface.
    std::optional<RaycastHit> ground(float x, float z) {
        bool busThere = bus->activeSelf();
        bus->setActive(false);
        auto& physics = world.system<PhysicsWorld>();
        auto hit = physics.raycast({x, 100, z}, {0, -1, 0}, 200);
        if (hit) {
            auto below = physics.raycast({x, hit->point.y - 0.01f, z}, {0, -1, 0}, 200);
            if (below) {
                auto over = physics.raycast(below->point + Vec3(0, 0.05f, 0), {0, 1, 0}, 200);
                if (over && over->collider == hit->collider &&
                    over->point.y - below->point.y >= 4.0f)
                    hit = below;
            }
        }
        bus->setActive(busThere);
        return hit;
    }
    std::optional<RaycastHit> paving(float x, float z) {
        auto hit = ground(x, z);
        if (hit && hit->collider->gameObject().compareTag("Road")) return hit;
        return std::nullopt;
    }
    // Puts the bus at rest on `place`, facing as it does, with the pedals released.
    void park(GameObject& place) {
        drive->setThrottleInput(0);
        drive->setBrakeInput(1);
        world.teleport(*bus, place.transform().position(), place.transform().rotation());
        run(1.5);
        drive->setBrakeInput(0);
    }
};

}  // namespace

TEST_F(WorldMap, LoadsWithoutComplaint) {
    // A missing material or a bad field is logged, not fatal; in generated data it is a fault.
    for (const std::string& line : log::captured()) {
        EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("[warning]", 0), std::string::npos) << line;
    }
}

TEST_F(WorldMap, EverySpawnPointIsARoadTheBusDrivesAwayOn) {
    std::vector<std::string> spawns;
    for (int n = 1; n <= 25; ++n) spawns.push_back(fmt::format("Levels/Level{}/SpawnPoint", n));
    GameObject& free = object("FreeSpawnPoints");
    for (int i = 0; i < free.transform().childCount(); ++i)
        spawns.push_back("FreeSpawnPoints/" + free.transform().child(i)->name());
    ASSERT_GE(spawns.size(), 25u + 6u);

    for (const std::string& path : spawns) {
        SCOPED_TRACE(path);
        GameObject& spawn = object(path);
        Vec3 at = spawn.transform().position();
        auto under = paving(at.x, at.z);
        ASSERT_TRUE(under) << "the spawn point is off the road";
        EXPECT_NEAR(under->point.y, at.y - 0.2f, 0.01f);
        park(spawn);
        Vec3 start = bus->transform().position();
        // Settled onto its wheels just below the spawn point: not sunk, not thrown.
        EXPECT_NEAR(start.y, at.y - 0.2f, 0.1f);
        EXPECT_LT(glm::length(Vec3(start.x - at.x, 0, start.z - at.z)), 0.5f);

        drive->setThrottleInput(1);
        run(3.0);
        drive->setThrottleInput(0);
        Vec3 d = bus->transform().position() - start;
        float ahead = glm::dot(d, spawn.transform().forward());
        float aside = glm::dot(d, spawn.transform().right());
        EXPECT_GT(ahead, 6.0f);
        EXPECT_LT(std::abs(aside), 1.0f);
        EXPECT_NEAR(d.y, 0.0f, 0.15f);
    }
}

TEST_F(WorldMap, EveryDestinationBayHoldsABusStandingInIt) {
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE(fmt::format("Level{}", n));
        GameObject& group = object(fmt::format("Levels/Level{}", n));
        GameObject& bay = object(fmt::format("Levels/Level{}/DestinationBay", n));
        EXPECT_FALSE(group.activeSelf());
        EXPECT_EQ(bay.tag(), "Destination");
        // The whole 4 m x 14 m is paved and level with the bay's marking.
        for (float u : {-1.8f, 1.8f})
            for (float v : {-6.8f, 6.8f}) {
                Vec3 corner = bay.transform().transformPoint({u, 0, v});
                auto under = paving(corner.x, corner.z);
                ASSERT_TRUE(under) << "a bay corner is off the paving";
                EXPECT_NEAR(under->point.y, bay.transform().position().y, 0.02f);
            }
        auto* watch = bay.addComponent<BayWatch>();
        group.setActive(true);
        park(bay);
        EXPECT_GE(watch->busEntries, 1);
        // Standing on the bay's paving, level with it.
        EXPECT_NEAR(bus->transform().position().y, bay.transform().position().y, 0.1f);
        group.setActive(false);
    }
}

TEST_F(WorldMap, LevelTableNamesTheGroupsWithRisingRewards) {
    const auto& levels = table().at("levels");
    ASSERT_EQ(levels.size(), 25u);
    int lastReward = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& lv = levels[i];
        SCOPED_TRACE(lv.at("title").get<std::string>());
        EXPECT_EQ(lv.at("level").get<int>(), int(i) + 1);
        int time = lv.at("time").get<int>();
        EXPECT_GE(time, 60);
        EXPECT_LE(time, 300);
        EXPECT_GT(lv.at("reward").get<int>(), lastReward);
        lastReward = lv.at("reward").get<int>();
        EXPECT_NE(world.findIncludingInactive(lv.at("group").get<std::string>()), nullptr);
        GameObject* spawn = world.findIncludingInactive(lv.at("spawn").get<std::string>());
        ASSERT_NE(spawn, nullptr);
        const auto& first = lv.at("route").at(0);
        EXPECT_NEAR(spawn->transform().position().x, first.at(0).get<float>(), 0.5f);
        EXPECT_NEAR(spawn->transform().position().z, first.at(1).get<float>(), 0.5f);
    }
    EXPECT_EQ(levels[0].at("reward").get<int>(), 200);
    EXPECT_EQ(lastReward, 2000);
}

// Casts down through the built physics world every metre of every level's route, and a bus's
// half width to either side: the road is there, gentle, without steps, and nothing stands on it.
TEST_F(WorldMap, EveryRouteRunsOnSolidGentleGround) {
    bus->setActive(false);
    auto groundAt = [&](float x, float z) { return ground(x, z); };
    const float maxGrade = 0.08f;
    for (const auto& lv : table().at("levels")) {
        SCOPED_TRACE(lv.at("title").get<std::string>());
        const auto& route = lv.at("route");
        std::optional<float> last;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            Vec2 a(route[i][0].get<float>(), route[i][1].get<float>());
            Vec2 b(route[i + 1][0].get<float>(), route[i + 1][1].get<float>());
            Vec2 along = glm::normalize(b - a);
            Vec2 side(along.y, -along.x);
            int n = int(std::ceil(glm::length(b - a)));
            for (int k = 0; k < n; ++k) {
                Vec2 p = a + (b - a) * (float(k) / float(n));
                auto hit = paving(p.x, p.y);
                ASSERT_TRUE(hit) << "off the road at " << p.x << ", " << p.y;
                float h = hit->point.y;
                EXPECT_GE(hit->normal.y, 1.0f / std::sqrt(1.0f + maxGrade * maxGrade) - 1e-4f)
                    << "steep at " << p.x << ", " << p.y;
                if (last) {
                    EXPECT_NEAR(h, *last, 0.08f) << "a step at " << p.x << ", " << p.y;
                }
                last = h;
                for (float s : {-1.4f, 1.4f}) {
                    Vec2 q = p + side * s;
                    auto beside = groundAt(q.x, q.y);
                    ASSERT_TRUE(beside) << "a drop beside " << p.x << ", " << p.y;
                    EXPECT_NEAR(beside->point.y, h, 0.25f)
                        << "in the way beside " << p.x << ", " << p.y << ": "
                        << beside->collider->gameObject().path();
                }
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST_F(WorldMap, DressingFacesOutwardAndNeverStandsInTheWay) {
    // The dressing's merged meshes: a triangle wound against its normal is culled and leaves a
    // hole (a window missing, a kerb open on top), and a collider on paint or a kerb would catch
    // the bus's wheels on a road the checks called smooth.
    GameObject& dressing = object("WorldMap/Dressing");
    const std::vector<MeshRenderer*> renderers =
        dressing.getComponentsInChildren<MeshRenderer>(true);
    ASSERT_GE(renderers.size(), 8u);
    int triangles = 0;
    for (MeshRenderer* r : renderers) {
        const MeshPtr& mesh = r->mesh();
        ASSERT_TRUE(mesh && mesh->triangleCount() > 0) << r->gameObject().path();
        EXPECT_EQ(r->sharedMaterials().size(), mesh->submeshes.size()) << r->gameObject().path();
        for (const auto& sub : mesh->submeshes) {
            for (size_t i = 0; i + 2 < sub.size(); i += 3) {
                const Vec3 a = mesh->positions[sub[i]], b = mesh->positions[sub[i + 1]],
                           c = mesh->positions[sub[i + 2]];
                const Vec3 n = mesh->normals[sub[i]];
                EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f)
                    << r->gameObject().path() << " triangle " << i / 3;
                ++triangles;
            }
        }
    }
    EXPECT_GT(triangles, 10000);
    const std::vector<Collider*> colliders = dressing.getComponentsInChildren<Collider>(true);
    for (Collider* c : colliders) ADD_FAILURE() << "a collider on " << c->gameObject().path();
}

TEST_F(WorldMap, DressingIsCutIntoTilesEachHoldingItsOwnBlock) {
    // The renderer culls by an object's bounds, so a kind of dressing drawn as one mesh over the
    // whole map is never culled; cut into 500 m tiles, whole blocks out of view are dropped. A
    // tile named Tile_X_Z holds the pieces whose middles lie in [500 X, 500 (X + 1)) by
    // [500 Z, 500 (Z + 1)), so most of its triangles reach into that square (the far ends of a
    // kerb or a line longer than a tile lie beyond). This catches the glTF's
    // mirrored X not undone (tiles on the wrong side of the map) and tiles lost or drawn twice.
    constexpr float kTile = 500.0f, kSlack = 0.5f;
    GameObject& dressing = object("WorldMap/Dressing");
    std::map<std::string, std::set<std::string>> meshesOfModel;
    int tiles = 0;
    for (MeshRenderer* r : dressing.getComponentsInChildren<MeshRenderer>(true)) {
        const std::string& name = r->gameObject().name();
        int tx = 0, tz = 0;
        ASSERT_EQ(std::sscanf(name.c_str(), "Tile_%d_%d", &tx, &tz), 2) << r->gameObject().path();
        const MeshPtr& mesh = r->mesh();
        const std::string model = mesh->name.substr(0, mesh->name.find('#'));
        EXPECT_TRUE(meshesOfModel[model].insert(mesh->name).second) << mesh->name << " drawn twice";
        const Vec3 lo(float(tx) * kTile - kSlack, 0, float(tz) * kTile - kSlack),
            hi(float(tx + 1) * kTile + kSlack, 0, float(tz + 1) * kTile + kSlack);
        int outside = 0, count = 0;
        for (const auto& sub : mesh->submeshes)
            for (size_t i = 0; i + 2 < sub.size(); i += 3) {
                const Vec3 a = mesh->positions[sub[i]], b = mesh->positions[sub[i + 1]],
                           c = mesh->positions[sub[i + 2]];
                const Vec3 min = glm::min(a, glm::min(b, c)), max = glm::max(a, glm::max(b, c));
                ++count;
                if (max.x < lo.x || min.x > hi.x || max.z < lo.z || min.z > hi.z) ++outside;
            }
        EXPECT_LT(outside * 2, count)
            << r->gameObject().path() << ": " << outside << " of " << count << " triangles outside";
        ++tiles;
    }
    EXPECT_GT(tiles, 50);
    for (const auto& [model, used] : meshesOfModel) {
        gltf::ModelPtr file = gltf::find(world, model);
        ASSERT_TRUE(file) << model;
        EXPECT_EQ(used.size(), file->meshes.size()) << model << ": a tile left out";
    }
}
