/*
 * Describes a light's fields for scene files and keeps the light in RenderScene's list while it is
 * enabled: onEnable adds it and onDisable takes it out again.
 */
#include "engine/render/light.h"

#include "engine/scene/object.h"
#include "engine/render/render_scene.h"
#include "engine/scene/world.h"

namespace engine {

void Light::describe(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}
BUSLINE_COMPONENT(Light);

Vec3 Light::direction() const {
    return transform().forward();
}

void Light::onEnable() {
    auto& scene = world().system<RenderScene>();
    scene.add(scene.lights_, *this);
}

// Looks the scene up with findSystem, which may give null, so disabling does nothing when the
// world has no RenderScene.
void Light::onDisable() {
    if (auto* scene = world().findSystem<RenderScene>()) scene->remove(scene->lights_, *this);
}

}  // namespace engine
