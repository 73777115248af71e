// Device quality: a machine short of memory gets the second-lowest quality level and, in the
// gameplay scene, a sun without shadows and a short, narrow view; a normal machine keeps its
// quality. The optimiser on a camera strips shadows, probes and instancing off every mesh and
// holds its camera's far plane.
#include "engine/app/device.h"
#include "engine/scene/object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/text.h"
#include "engine/render/scratch_assets.h"
#include "vehicle/change_quality_at_run_time.h"
#include "vehicle/object_optimize.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace busline_test;

namespace {

// A scene with a sun, a camera, a memory text and the quality check, under `name`.
std::string qualityScene() {
    return R"({"objects": [
      {"name": "Sun", "id": "sun", "components": [
        {"type": "Light", "lightType": "directional", "intensity": 1.3, "shadows": "soft"}]},
      {"name": "Main Camera", "id": "cam", "components": [
        {"type": "Camera", "fieldOfView": 60, "farClipPlane": 1500}]},
      {"name": "Memory", "id": "memory", "components": [{"type": "Text", "text": "-"}]},
      {"name": "Quality", "components": [
        {"type": "changeQualityAtRunTime",
         "memorySize": {"ref": "memory", "component": "Text"},
         "DirectionalLight": {"ref": "sun", "component": "Light"},
         "mainCamera": {"ref": "cam", "component": "Camera"}}]}
    ]})";
}

}  // namespace

TEST(DeviceQuality, MemoryBelow1024MbLowersTheQualityAndInTheGameplaySceneTheView) {
    struct Case {
        const char* scene;
        int memoryMb;  // 0: unreadable
        bool lowered;
    };
    ScratchAssets assets;
    assets.write("scenes/GamePlay.json", qualityScene());
    assets.write("scenes/MainMenu.json", qualityScene());
    assets.write("quality.json", R"({"default": "High", "levels": [
        {"name": "Low"}, {"name": "Medium"}, {"name": "High"}]})");
    for (Case c : {Case{"GamePlay", 900, true}, Case{"GamePlay", 1023, true},
                   Case{"GamePlay", 1024, false}, Case{"GamePlay", 16000, false},
                   Case{"GamePlay", 0, false}, Case{"MainMenu", 900, true}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.memoryMb));
        World w(WorldOptions{assets.root});
        w.system<Device>().overrideMemoryMb(c.memoryMb);
        ASSERT_TRUE(w.loadSceneNow(c.scene));
        runFrames(w, 2);
        auto* light = w.find("Sun")->getComponent<Light>();
        auto* cam = w.find("Main Camera")->getComponent<Camera>();
        const std::string& text = w.find("Memory")->getComponent<Text>()->text;
        auto& quality = w.system<QualitySettings>();
        const bool gameplay = std::string(c.scene) == "GamePlay";
        EXPECT_EQ(quality.current().name, c.lowered ? "Medium" : "High");
        EXPECT_EQ(text, c.lowered ? "memory size in the device is    :  " + std::to_string(c.memoryMb)
                                  : "-");
        const bool view = c.lowered && gameplay;
        EXPECT_EQ(light->shadows, view ? LightShadows::None : LightShadows::Soft);
        EXPECT_FLOAT_EQ(light->intensity, view ? 1.0f : 1.3f);
        EXPECT_FLOAT_EQ(cam->farClipPlane, view ? 70.0f : 1500.0f);
        EXPECT_FLOAT_EQ(cam->fieldOfView, view ? 40.0f : 60.0f);
    }
}

TEST(DeviceQuality, TheRealMachineKeepsItsQuality) {
    // This machine has far more than a gigabyte: the quality level stays what it was.
    ScratchAssets assets;
    assets.write("scenes/GamePlay.json", qualityScene());
    assets.write("quality.json", R"({"default": "Low", "levels": [
        {"name": "Low"}, {"name": "Medium"}, {"name": "High"}]})");
    World w(WorldOptions{assets.root});
    ASSERT_GE(w.system<Device>().systemMemoryMb(), 1024);
    auto& quality = w.system<QualitySettings>();
    for (int level : {0, 2}) {
        quality.setLevel(level);
        ASSERT_TRUE(w.loadSceneNow("GamePlay"));
        runFrames(w, 2);
        EXPECT_EQ(quality.level(), level);
    }
    EXPECT_FLOAT_EQ(w.find("Main Camera")->getComponent<Camera>()->farClipPlane, 1500.0f);
}

TEST(ObjectOptimize, StripsShadowsProbesAndInstancingAndHoldsTheFarPlane) {
    World w;
    auto mesh = [&](const char* name) {
        GameObject* o = w.createObject(name);
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh("box");
        r->setSharedMaterial(Material::find(w, "world_asphalt"));
        return r;
    };
    const bool sharedInstancing = Material::find(w, "world_asphalt")->enableInstancing;
    MeshRenderer* a = mesh("A");
    MeshRenderer* b = mesh("B");
    GameObject* camObject = w.createObject("Camera");
    auto* cam = camObject->addComponent<Camera>();
    cam->farClipPlane = 70;  // as the low-memory check leaves it
    cam->allowMSAA = true;
    auto* optimise = camObject->addComponent<Object_Optimize>();
    for (MeshRenderer* r : {a, b}) {
        EXPECT_FALSE(r->castShadows);
        EXPECT_FALSE(r->receiveShadows);
        EXPECT_EQ(r->reflectionProbeUsage, ReflectionProbeUsage::Off);
        ASSERT_NE(r->sharedMaterial(), nullptr);
        EXPECT_TRUE(r->sharedMaterial()->isInstance());  // its own copy was asked for
        EXPECT_TRUE(r->sharedMaterial()->enableInstancing);
    }
    // The shared material is left as it was.
    EXPECT_EQ(Material::find(w, "world_asphalt")->enableInstancing, sharedInstancing);
    runFrames(w, 1);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 250.0f);
    EXPECT_FALSE(cam->allowMSAA);

    // A renderer made afterwards keeps its own settings until the optimiser is enabled again.
    MeshRenderer* late = mesh("Late");
    runFrames(w, 1);
    EXPECT_TRUE(late->castShadows);
    optimise->setEnabled(false);
    optimise->setEnabled(true);
    EXPECT_FALSE(late->castShadows);
    EXPECT_FALSE(late->receiveShadows);
}
