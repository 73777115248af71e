#pragma once
// Draws a mesh (a primitive name or a model under assets/models/) with one material per submesh;
// a submesh without a material of its own uses the last one. `bounds()` is the world-space box
// the renderer culls against.
//
// sharedMaterials() are the materials as named in the scene, shared with every renderer naming
// them. material() / materials() give this renderer private copies, made on first use, so a
// component recolouring one bus stop leaves the others alone (and stops that renderer from
// being instanced together with them).
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/named_enum.h"

#include <string>
#include <vector>

namespace engine {

enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };
template <>
struct EnumNames<ReflectionProbeUsage> {
    static constexpr std::pair<ReflectionProbeUsage, const char*> list[] = {
        {ReflectionProbeUsage::Off, "off"},
        {ReflectionProbeUsage::BlendProbes, "blendProbes"},
        {ReflectionProbeUsage::BlendProbesAndSkybox, "blendProbesAndSkybox"},
        {ReflectionProbeUsage::Simple, "simple"}};
};
template <>
struct FieldCodec<ReflectionProbeUsage> : NamedEnumCodec<ReflectionProbeUsage> {};

class MeshRenderer : public Component {
public:
    bool castShadows = true;
    bool receiveShadows = true;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;

    std::string meshName() const { return mesh_ ? mesh_->name : std::string(); }
    void setMesh(std::string name);
    void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
    const MeshPtr& mesh() const { return mesh_; }

    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> m);
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(MaterialPtr m);
    // This renderer's own copy of its first material (null when it has none).
    Material* material();
    // This renderer's own copies of all its materials.
    const std::vector<MaterialPtr>& materials();
    // The material drawing submesh `i`.
    const MaterialPtr& materialFor(size_t submesh) const;

    Bounds localBounds() const { return mesh_ ? mesh_->bounds : Bounds{}; }
    Bounds bounds() const;

    static void describe(TypeBuilder<MeshRenderer>& t);
    void onEnable() override;
    void onDisable() override;

private:
    // Replaces entry i by a private copy unless this renderer made that entry itself (a clone
    // shares its original's copies until it asks for its own).
    MaterialPtr& own(size_t i);
    MeshPtr mesh_;
    std::vector<MaterialPtr> materials_;
    std::vector<const Material*> owned_;
};

}  // namespace engine
