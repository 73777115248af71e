/*
 * Sets the object's children active or inactive, opposite to the sun, by running follow() at start
 * and again in each lateUpdate.
 */
#include "level/street_lights.h"

#include "engine/scene/object.h"
#include "engine/render/light.h"
#include "engine/render/render_scene.h"
#include "engine/scene/world.h"

#include <algorithm>

void StreetLights::describe(engine::TypeBuilder<StreetLights>& t) {
    t.readOnly("lit", &StreetLights::isLit);
}
BUSLINE_COMPONENT(StreetLights);

void StreetLights::follow() {
    bool sun = false;
    // With no render scene, sun stays false and the lamps are lit.
    if (auto* scene = world().findSystem<engine::RenderScene>()) {
        auto lights = scene->lights();
        sun = std::any_of(lights.begin(), lights.end(), [](const engine::Light* l) {
            return l->type == engine::LightType::Directional && l->intensity > 0;
        });
    }
    lit_ = !sun;
    // Only children in the wrong state are switched.
    for (const auto& child : gameObject().children())
        if (child->activeSelf() != lit_) child->setActive(lit_);
}
