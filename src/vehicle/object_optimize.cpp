#include "vehicle/object_optimize.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/scene/world.h"

void Object_Optimize::describe(engine::TypeBuilder<Object_Optimize>&) {}
BUSLINE_COMPONENT(Object_Optimize);

void Object_Optimize::onEnable() {
    auto& scene = world().system<engine::RenderScene>();
    // Held by value, so both passes walk the same set of renderers.
    const std::vector<engine::MeshRenderer*> renderers = scene.renderers();
    for (engine::MeshRenderer* r : renderers) {
        r->castShadows = false;
        r->receiveShadows = false;
        r->reflectionProbeUsage = engine::ReflectionProbeUsage::Off;
    }
    for (engine::MeshRenderer* r : renderers)
        for (const engine::MaterialPtr& m : r->materials())
            if (m && !m->enableInstancing) m->enableInstancing = true;
    engine::log::info("完成设置");
}

void Object_Optimize::update() {
    if (auto* cam = gameObject().getComponent<engine::Camera>()) {
        cam->farClipPlane = kFarPlane;
        cam->allowMSAA = false;
    }
}
