#include "engine/gltf/gltf_instance.h"

#include "engine/gltf/gltf_model.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

void GltfModel::describe(TypeBuilder<GltfModel>& t) {
    t.field("model", &GltfModel::model);
}
BUSLINE_COMPONENT(GltfModel);

void GltfModel::awake() {
    if (model.empty() || !placed_.empty()) return;
    if (gltf::ModelPtr m = gltf::find(world(), model))
        placed_ = gltf::instantiate(world(), *m, &gameObject());
}

}  // namespace engine
