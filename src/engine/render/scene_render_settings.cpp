/*
 * Registers the lighting fields under their scene names and, on waking, copies them into the
 * world's RenderSettings.
 */
#include "engine/render/scene_render_settings.h"

#include "engine/scene/world.h"

namespace engine {

void SceneRenderSettings::describe(TypeBuilder<SceneRenderSettings>& t) {
    t.field("ambientLight", &SceneRenderSettings::ambientLight)
        .field("skybox", &SceneRenderSettings::skybox)
        .field("fog", &SceneRenderSettings::fog)
        .field("fogColor", &SceneRenderSettings::fogColor)
        .field("fogDensity", &SceneRenderSettings::fogDensity);
}
BUSLINE_COMPONENT(SceneRenderSettings);

void SceneRenderSettings::awake() {
    // Assigns just the shared RenderEnvironment part, but all of it: fields the scene left out
    // overwrite the current values with their defaults.
    static_cast<RenderEnvironment&>(world().system<RenderSettings>()) = *this;
}

}  // namespace engine
