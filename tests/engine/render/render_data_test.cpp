// Render data in the DataTest scene: shared materials and per-renderer copies, the scene's
// lighting environment and skies, cameras and their matrices, renderer bounds, quality levels.
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_settings.h"
#include "engine/render/scratch_assets.h"
#include "engine/render/skybox.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace busline_test;

namespace {

// Loads the DataTest scene afresh for each test, so a test may change materials, cameras or
// lighting without touching the next. The log is cleared before the load, so the messages a test
// sees include those of the load itself. The two lookups use the found object at once, so a name
// must exist in the scene.
struct RenderData : ::testing::Test {
    World world;
    void SetUp() override {
        log::clearCaptured();
        ASSERT_TRUE(world.loadSceneNow("DataTest"));
    }
    MeshRenderer* renderer(const char* name) {
        return world.find(name)->getComponent<MeshRenderer>();
    }
    Camera* camera(const char* name) { return world.find(name)->getComponent<Camera>(); }
};

}  // namespace

TEST_F(RenderData, TheSceneLoadsWithoutAComplaint) {
    runFrames(world, 10);
    // Compared with an empty list, not just tested for emptiness, so that a failure prints the
    // messages.
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

// Follows one material through its three states: shared by two stops, copied when one stop asks
// for its own, and copied again when that stop is instantiated. Sharing is checked by comparing
// pointers, separation by comparing colours.
TEST_F(RenderData, MaterialsAreSharedUntilARendererChangesItsOwn) {
    MeshRenderer* a = renderer("Stop A");
    MeshRenderer* b = renderer("Stop B");
    MaterialPtr shared = a->sharedMaterial();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared, b->sharedMaterial());
    EXPECT_EQ(shared, Material::find(world, "BusStop"));
    // Kept by value, since the material it comes from is the one that must be shown not to change.
    Color red = shared->color;

    // Asking for the renderer's own material is what makes the copy. From then on the renderer's
    // shared material is that copy too, while Stop B and the lookup by name still give the
    // original.
    Material* own = a->material();
    own->color = {0, 0, 1, 1};
    EXPECT_EQ(a->material(), own);  // made once
    EXPECT_EQ(own->name, "BusStop (Instance)");
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(b->sharedMaterial()->color, red);
    EXPECT_EQ(Material::find(world, "BusStop")->color, red);

    // A copy of Stop A starts with A's look but changes its own.
    GameObject* copy = world.instantiate(world.find("Stop A"), {9, 1, 5}, Quat(1, 0, 0, 0));
    MeshRenderer* c = copy->getComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial()->color, own->color);
    c->material()->color = {0, 1, 0, 1};
    EXPECT_EQ(own->color, (Color{0, 0, 1, 1}));
    // The copy is made from a material already called an instance, and the suffix is not added a
    // second time.
    EXPECT_EQ(c->material()->name, "BusStop (Instance)");

    // Changing the shared material reaches everyone who still shares it.
    shared->color = {1, 1, 0, 1};
    EXPECT_EQ(b->materialFor(0)->color, (Color{1, 1, 0, 1}));
}

// A missing name still gives a usable material, so callers need no null check. The loud colour and
// the log entry make the mistake visible.
TEST_F(RenderData, MissingMaterialsShowMagenta) {
    MaterialPtr m = Material::find(world, "NoSuchPaint");
    EXPECT_EQ(m->color, (Color{1, 0, 1, 1}));
    EXPECT_TRUE(logged({"material 'NoSuchPaint'"}));
}

// A camera shows its own Skybox if it has one and the scene's sky otherwise. The two cameras of
// the scene cover both cases.
TEST_F(RenderData, TheLightingEnvironmentIsTheScenesAndGameCodeMayChangeIt) {
    auto& env = world.system<RenderSettings>();
    // 0x5a is 90, so the red part is about 0.353.
    EXPECT_NEAR(env.ambientLight.r, 0x5a / 255.0f, 1e-6);
    EXPECT_EQ(env.skybox->name, "SkyEvening");
    EXPECT_EQ(camera("Main Camera")->skyMaterial()->name, "SkyDay");         // its own Skybox
    EXPECT_EQ(camera("MiniMap Camera")->skyMaterial()->name, "SkyEvening");  // the scene's

    // Weather: darker ambient, a rainy sky on the main camera.
    env.ambientLight = {0.1f, 0.1f, 0.12f, 1};
    world.find("Main Camera")->getComponent<Skybox>()->material = Material::find(world, "SkyRain");
    // A frame runs before the checks to show that stepping the world does not put the scene's own
    // values back.
    runFrames(world, 1);
    EXPECT_EQ(camera("Main Camera")->skyMaterial()->name, "SkyRain");
    EXPECT_FLOAT_EQ(world.system<RenderSettings>().ambientLight.b, 0.12f);

    // A scene load starts from the defaults again, then the scene's own values.
    ASSERT_TRUE(world.loadSceneNow("DataTest"));
    EXPECT_NEAR(world.system<RenderSettings>().ambientLight.r, 0x5a / 255.0f, 1e-6);
    world.system<RenderSettings>().reset();
    EXPECT_EQ(world.system<RenderSettings>().skybox, nullptr);
    // With the scene's sky gone, a camera without a Skybox has nothing to fall back on, and null
    // is the answer.
    EXPECT_EQ(camera("MiniMap Camera")->skyMaterial(), nullptr);
}

TEST_F(RenderData, TheRendererSeesWhatIsEnabledAndCamerasInDepthOrder) {
    auto& scene = world.system<RenderScene>();
    auto cams = scene.cameras();
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[0], camera("Main Camera"));
    EXPECT_EQ(cams[1]->targetTexture, "minimap");
    EXPECT_EQ(Camera::main(world), camera("Main Camera"));
    EXPECT_EQ(scene.lights().size(), 2u);
    EXPECT_EQ(scene.lights()[0]->type, LightType::Directional);
    EXPECT_EQ(scene.lights()[1]->type, LightType::Point);

    size_t drawn = scene.renderers().size();
    renderer("Stop A")->setEnabled(false);
    world.find("Barrier")->setActive(false);  // takes its arm with it
    // The two that went are Stop A's renderer and the one that the barrier and its arm have
    // between them. Disabling a component and deactivating an object both take a renderer off the
    // list.
    EXPECT_EQ(scene.renderers().size(), drawn - 2);
    auto all = scene.renderers();
    EXPECT_EQ(std::count(all.begin(), all.end(), renderer("Stop A")), 0);
    camera("Main Camera")->setEnabled(false);
    // The minimap camera is still enabled here, but it does not step in as the main one.
    EXPECT_EQ(Camera::main(world), nullptr);
    world.destroy(world.find("MiniMap Camera"));
    // The frame lets the destruction finish before the count; the test does not ask that it take
    // effect at once.
    runFrames(world, 1);
    EXPECT_TRUE(scene.cameras().empty());
}

// An unturned camera looks along +Z with +X to its right and +Y up, and the third viewport value
// is the signed distance ahead. Mirroring any axis would fail one of the points below.
TEST_F(RenderData, CameraMatricesKeepTheGamesHandedness) {
    Camera* cam = camera("Main Camera");
    GameObject& o = cam->gameObject();
    // At the origin and unturned, world and camera axes coincide, so the expected values depend on
    // the lens alone.
    o.transform().setPosition({0, 0, 0});
    o.transform().setRotation(Quat(1, 0, 0, 0));
    struct Case {
        // Half the view angle is 30 degrees, so at 10 m the view reaches 10 * tan 30, about 5.77
        // m, from the centre. A point 3 m to the right lands at 0.5 + 1.5 / 5.77, about 0.76, and
        // one 2 m down at about 0.33.
        Vec3 world;
        Vec3 viewport;  // x, y in 0..1, z the distance ahead
    } cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},
        {{3, 0, 10},
         {0.5f + 0.5f * 3 / (10 * std::tan(30 * math::kDeg2Rad)), 0.5f, 10}},  // aspect 1
        {{0, -2, 10}, {0.5f, 0.5f - 0.5f * 2 / (10 * std::tan(30 * math::kDeg2Rad)), 10}},
    };
    for (const auto& c : cases) {
        Vec3 v = cam->worldToViewportPoint(c.world, 1.0f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.viewport[i], 1e-4) << i;
    }
    // Turned to face +X (heading 90), a point on +X is dead ahead and +Z falls to the left.
    o.transform().setEulerAngles({0, 90, 0});
    Vec3 ahead = cam->worldToViewportPoint({10, 0, 0}, 1.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4);
    EXPECT_LT(cam->worldToViewportPoint({10, 0, 3}, 1.0f).x, 0.5f);
    EXPECT_LT(cam->worldToViewportPoint({-10, 0, 0}, 1.0f).z, 0.0f);  // behind
    // What the camera sees lies inside OpenGL's clip volume.
    Vec4 clip = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix() * Vec4(50, 0, 0, 1);
    // The camera still faces +X, so the point lies 50 m straight ahead. OpenGL keeps depths from
    // -1 to 1 after the division by w, and w must be positive for a point in front.
    EXPECT_GT(clip.w, 0);
    EXPECT_LT(std::abs(clip.z / clip.w), 1.0f);
}

// World bounds are worked out from the object's current position, rotation and scale, so they must
// follow each change without a frame being run.
TEST_F(RenderData, WorldBoundsFollowTheObject) {
    MeshRenderer* shelter = renderer("Shelter");
    Bounds local = shelter->localBounds();
    EXPECT_NEAR(local.max().y, 2.5f, 1e-4);
    Bounds b = shelter->bounds();
    // The mesh need not be centred on its object, so its local centre is added to the shelter's
    // own place at 8 m along Z.
    EXPECT_NEAR(b.center.z, 8.0f + local.center.z, 1e-4);
    // A box turned 90 degrees about Y and stretched along its own Z lies along world X.
    GameObject& stop = renderer("Stop A")->gameObject();
    stop.transform().setLocalScale({1, 1, 4});
    stop.transform().setEulerAngles({0, 90, 0});
    Bounds s = renderer("Stop A")->bounds();
    EXPECT_NEAR(s.size().x, 4.0f, 1e-4);
    EXPECT_NEAR(s.size().z, 1.0f, 1e-4);
    // The box is centred at (-3, 1, 5) and reaches 2 m along X and 0.5 m along Z, so 1.9 m along X
    // is inside and 0.6 m along Z is outside.
    EXPECT_TRUE(s.contains({-3 + 1.9f, 1, 5}));
    EXPECT_FALSE(s.contains({-3, 1, 5 + 0.6f}));
}

// Levels run from lowest to highest, and a level can be chosen by index or by name. The checks on
// Low compare it with Medium instead of fixed numbers, so the asset can be tuned freely as long as
// the order holds.
TEST(Quality, LevelsComeFromTheAssetsAndCanBeChosen) {
    World w;
    log::clearCaptured();
    auto& q = w.system<QualitySettings>();
    EXPECT_EQ(q.names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(q.current().name, "Medium");
    q.setLevel(0);
    // The lowest level, a software renderer's, draws no sun shadows (should they be turned on,
    // from a smaller map over a shorter reach, read one texel a pixel) and sees less far.
    EXPECT_FALSE(q.current().shadows);
    EXPECT_EQ(q.current().shadowFilter, 0);
    EXPECT_LT(q.current().shadowResolution, q.levels()[1].shadowResolution);
    EXPECT_LT(q.current().shadowDistance, q.levels()[1].shadowDistance);
    EXPECT_GT(q.current().viewDistance, 0.0f);
    EXPECT_TRUE(q.levels()[1].shadows);
    EXPECT_TRUE(q.setLevel("High"));
    EXPECT_TRUE(q.current().shadows);
    EXPECT_EQ(q.current().shadowFilter, 2) << "soft shadows";
    EXPECT_EQ(q.current().antiAliasing, 4);
    // Anisotropic filtering on the levels above the lowest (a graphics card's; a software
    // renderer never samples it, whatever the level).
    EXPECT_FALSE(q.levels()[0].anisotropicFiltering);
    EXPECT_TRUE(q.levels()[1].anisotropicFiltering);
    EXPECT_TRUE(q.current().anisotropicFiltering);
    // Neither an index past the end nor an unknown name moves the choice away from High, at index
    // 2; both are logged.
    q.setLevel(7);
    EXPECT_FALSE(q.setLevel("Ultra"));
    EXPECT_EQ(q.level(), 2);
    EXPECT_TRUE(logged({"quality level 7"}));
    EXPECT_TRUE(logged({"quality level 'Ultra'"}));
}

// A known option wins over a stored name, and a stored name over the renderer, which gives Low in
// software and High otherwise. Only an option that names a level is written to the store; a choice
// made for the renderer is not, so it can come out differently on another machine.
TEST(Quality, TheDesktopChoiceComesFromTheCommandLineTheStoreOrTheRenderer) {
    struct Case {
        const char* stored;  // null: nothing stored
        std::optional<std::string> option;
        bool software;
        const char* chosen;
        const char* storedAfter;
    };
    for (const Case& c : {
             Case{nullptr, std::nullopt, true, "Low", nullptr},
             Case{nullptr, std::nullopt, false, "High", nullptr},
             Case{"Medium", std::nullopt, true, "Medium", "Medium"},
             Case{"Medium", "High", true, "High", "High"},
             Case{"Medium", "Ultra", true, "Medium", "Medium"},    // an unknown option: logged
             Case{"Ultra", std::nullopt, false, "High", "Ultra"},  // a bad stored name is kept
         }) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " " + c.option.value_or("-"));
        // A fresh store for each case, declared before the world because the world is given a
        // pointer to it and must be destroyed first.
        SettingsStore prefs{std::filesystem::path()};
        if (c.stored) prefs.setString(QualitySettings::kPrefKey, c.stored);
        World w(WorldOptions{{}, &prefs});
        auto& q = w.system<QualitySettings>();
        q.choose(prefs, c.option, c.software);
        EXPECT_EQ(q.current().name, c.chosen);
        if (c.storedAfter)
            EXPECT_EQ(prefs.getString(QualitySettings::kPrefKey), c.storedAfter);
        else
            EXPECT_FALSE(prefs.get(QualitySettings::kPrefKey).has_value());
    }
    // A stored value of the wrong type is not a name: the renderer decides, the value stays.
    SettingsStore prefs{std::filesystem::path()};
    // 2 would be the index of High, yet the choice comes out as Low, which shows that a number is
    // not taken for a level.
    prefs.setInt(QualitySettings::kPrefKey, 2);
    World w(WorldOptions{{}, &prefs});
    w.system<QualitySettings>().choose(prefs, std::nullopt, true);
    EXPECT_EQ(w.system<QualitySettings>().current().name, "Low");
    EXPECT_EQ(prefs.getInt(QualitySettings::kPrefKey), 2);
}

// One bad value does not cost the level its other settings: each falls back by itself and is
// logged with the file and level it came from. A level without a name is dropped, since nothing
// could choose it.
TEST(Quality, ABadFileLeavesOneDefaultLevel) {
    ScratchAssets assets;
    assets.write("quality.json", R"({"default": "Fast", "levels": [
        {"name": "Fast", "antiAliasing": 3, "shadows": "maybe", "bloom": true, "shadowFilter": 5},
        {"shadows": true}]})");
    World w(WorldOptions{assets.root});
    // The complaints expected below are logged after this point, so the file is read when the
    // settings are first asked for, not when the world is made.
    log::clearCaptured();
    auto& q = w.system<QualitySettings>();
    ASSERT_EQ(q.levels().size(), 1u);
    EXPECT_EQ(q.current().name, "Fast");
    EXPECT_EQ(q.current().antiAliasing, 0);
    EXPECT_TRUE(q.current().shadows);  // the bad value keeps the default
    EXPECT_EQ(q.current().shadowFilter, 1);
    EXPECT_TRUE(logged({"quality.json: level 0", "antiAliasing"}));
    EXPECT_TRUE(logged({"quality.json: level 0", "shadows"}));
    EXPECT_TRUE(logged({"quality.json: level 0", "bloom"}));
    EXPECT_TRUE(logged({"quality.json: level 0", "shadowFilter is 0, 1 or 2, found 5"}));
    EXPECT_TRUE(logged({"quality.json: level 1", "name"}));

    // With no quality file at all there is still one level, so the current level can be read
    // without a check.
    ScratchAssets none;
    World bare(WorldOptions{none.root});
    EXPECT_EQ(bare.system<QualitySettings>().current().name, "Default");
}

// The floor is held between 0.25 and the level's own scale. Without a floor it equals the scale,
// 0.9 for Fixed, so the scale cannot drop. Above asks for 0.95 over a scale of 0.8 and gets 0.8;
// Below asks for 0.1 and gets 0.25, with its missing scale taken as 1.
TEST(Quality, TheSceneScaleFloorStaysUnderTheScaleAndShadingIsANamedChoice) {
    ScratchAssets assets;
    assets.write("quality.json", R"({"levels": [
        {"name": "Fixed", "renderScale": 0.9},
        {"name": "Dynamic", "renderScale": 1, "minRenderScale": 0.5, "shading": "cheap"},
        {"name": "Above", "renderScale": 0.8, "minRenderScale": 0.95, "shading": "full"},
        {"name": "Below", "minRenderScale": 0.1, "shading": "fast"}]})");
    World w(WorldOptions{assets.root});
    log::clearCaptured();
    const auto& levels = w.system<QualitySettings>().levels();
    // The loop indexes the expected cases by level, so a different count has to end the test here.
    ASSERT_EQ(levels.size(), 4u);
    using Shading = QualityLevel::Shading;
    struct Case {
        float scale, floor;
        Shading shading;
    } cases[] = {{0.9f, 0.9f, Shading::Auto},
                 {1, 0.5f, Shading::Cheap},
                 {0.8f, 0.8f, Shading::Full},
                 {1, 0.25f, Shading::Auto}};
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].name);
        EXPECT_FLOAT_EQ(levels[i].renderScale, cases[i].scale);
        EXPECT_FLOAT_EQ(levels[i].minRenderScale, cases[i].floor);
        EXPECT_EQ(levels[i].shading, cases[i].shading);
    }
    // An unknown shading word is logged and leaves the level on auto, the same as giving none.
    EXPECT_TRUE(logged({"quality.json: level 3", "shading is \"auto\", \"cheap\" or \"full\""}));
}
