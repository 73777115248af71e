#pragma once
// Lowers the rendering cost on a machine with little memory: when its scene starts it reads the
// system memory and, below 1024 MB, shows it in `memorySize`, selects quality level 1 (the
// second-lowest) and, in the gameplay scene, takes the shadows off the sun and shortens the
// camera's view to 70 m at a 40-degree field of view. A machine with 1024 MB or more, or one
// whose memory cannot be read, keeps its quality.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/text.h"

class changeQualityAtRunTime : public engine::Component {
  public:
    static constexpr int kLowMemoryMb = 1024;
    static constexpr int kLowMemoryQuality = 1;
    static constexpr float kShortView = 70.0f;
    static constexpr float kNarrowFieldOfView = 40.0f;

    engine::Ref<engine::Text> memorySize;
    engine::Ref<engine::Text> CPU;  // diagnostic; not written
    engine::Ref<engine::Light> DirectionalLight;
    engine::Ref<engine::Camera> mainCamera;

    void start() override;
    static void describe(engine::TypeBuilder<changeQualityAtRunTime>& t);
};
