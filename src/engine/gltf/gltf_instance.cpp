#include "engine/gltf/gltf_instance.h"

#include "engine/gltf/gltf_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

void GltfModel::describe(TypeBuilder<GltfModel>& t) {
    t.field("model", &GltfModel::model);
}
BUSLINE_COMPONENT(GltfModel);

void GltfModel::awake() {
    if (model.empty() || !placed_.empty()) return;
    // A copy of a placed model has its node tree already: its renderers draw the model's meshes.
    for (auto* r : gameObject().getComponentsInChildren<MeshRenderer>(true))
        if (r->meshName().rfind(model + "#", 0) == 0) return;
    if (gltf::ModelPtr m = gltf::find(world(), model))
        placed_ = gltf::instantiate(world(), *m, &gameObject());
}

}  // namespace engine
