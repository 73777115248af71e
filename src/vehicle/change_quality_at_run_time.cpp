#include "vehicle/change_quality_at_run_time.h"

#include "engine/app/device.h"
#include "engine/base/log.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

void changeQualityAtRunTime::describe(engine::TypeBuilder<changeQualityAtRunTime>& t) {
    t.field("memorySize", &changeQualityAtRunTime::memorySize)
        .field("CPU", &changeQualityAtRunTime::CPU)
        .field("DirectionalLight", &changeQualityAtRunTime::DirectionalLight)
        .field("mainCamera", &changeQualityAtRunTime::mainCamera);
}
BUSLINE_COMPONENT(changeQualityAtRunTime);

void changeQualityAtRunTime::start() {
    engine::Device& device = world().system<engine::Device>();
    const int memory = device.systemMemoryMb();
    // The processor count is looked at too, but nothing depends on it.
    (void)device.processorCount();
    // 0 means the memory could not be read (logged by the device): an unknown machine keeps its
    // quality rather than dropping to a phone's.
    if (memory <= 0 || memory >= kLowMemoryMb) return;
    if (memorySize) memorySize->text = fmt::format("memory size in the device is    :  {}", memory);
    if (world().activeSceneName() == "GamePlay") {
        if (DirectionalLight) {
            DirectionalLight->shadows = engine::LightShadows::None;
            DirectionalLight->intensity = 1;
        }
        if (mainCamera) {
            mainCamera->farClipPlane = kShortView;
            mainCamera->fieldOfView = kNarrowFieldOfView;
        }
    }
    world().system<engine::QualitySettings>().setLevel(kLowMemoryQuality);
    engine::log::info("quality: {} MB of memory; quality level {} ({})", memory, kLowMemoryQuality,
                      world().system<engine::QualitySettings>().current().name);
}
