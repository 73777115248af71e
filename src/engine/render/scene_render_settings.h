#pragma once
// A scene's starting lighting environment, written into RenderSettings when the object wakes.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/render/render_settings.h"

namespace engine {

class SceneRenderSettings : public Component, public RenderEnvironment {
public:
    static void describe(TypeBuilder<SceneRenderSettings>& t);
    void awake() override;
};

}  // namespace engine
