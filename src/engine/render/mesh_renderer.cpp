/*
 * Keeps a mesh and its material list, and hands the renderer the material and world box of what it
 * draws. The list starts out shared; asking for a private material swaps entries in place through
 * `own`, so later reads, including `materialFor`, see the copies. Enabling and disabling put the
 * component on and off RenderScene's list.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/scene/object.h"
#include "engine/render/render_scene.h"
#include "engine/scene/world.h"

namespace engine {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.property("mesh", &MeshRenderer::meshName, &MeshRenderer::setMesh)
        .field("materials", &MeshRenderer::materials_)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("reflectionProbeUsage", &MeshRenderer::reflectionProbeUsage);
}
BUSLINE_COMPONENT(MeshRenderer);

void MeshRenderer::setMesh(std::string name) {
    mesh_ = name.empty() ? nullptr : Mesh::find(world(), name);
}

// Forgetting the ownership marks makes the next private request copy the new entries.
void MeshRenderer::setSharedMaterials(std::vector<MaterialPtr> m) {
    materials_ = std::move(m);
    owned_.clear();
}

// The mark is cleared first because it is a bare address: left behind, it could pass the new
// material off as a private copy.
void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    if (!owned_.empty()) owned_[0] = nullptr;
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
}

MaterialPtr& MeshRenderer::own(size_t i) {
    MaterialPtr& m = materials_[i];
    if (owned_.size() < materials_.size()) owned_.resize(materials_.size(), nullptr);
    if (m && owned_[i] != m.get()) {
        m = m->instantiate();
        owned_[i] = m.get();
    }
    return m;
}

Material* MeshRenderer::material() {
    if (materials_.empty()) return nullptr;
    return own(0).get();
}

const std::vector<MaterialPtr>& MeshRenderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) own(i);
    return materials_;
}

// Clamps to the last entry: with 2 materials, submesh 5 gets entry 1. The empty check must come
// first, as size() - 1 would wrap around.
const MaterialPtr& MeshRenderer::materialFor(size_t submesh) const {
    static const MaterialPtr none;
    if (materials_.empty()) return none;
    return materials_[std::min(submesh, materials_.size() - 1)];
}

Bounds MeshRenderer::bounds() const {
    if (!mesh_) return {transform().position(), Vec3(0)};
    return mesh_->bounds.transformed(transform().localToWorld());
}

void MeshRenderer::onEnable() {
    auto& scene = world().system<RenderScene>();
    scene.add(scene.renderers_, *this);
}

void MeshRenderer::onDisable() {
    if (auto* scene = world().findSystem<RenderScene>()) scene->remove(scene->renderers_, *this);
}

}  // namespace engine
