#pragma once
// Writes our own art as binary glTF 2.0 (.glb), for an artist to open in Blender and start from:
//
//   busline --export-gltf MODEL OUT.glb
//
// MODEL is a template under assets/templates/ (a bus "fleet_bus3", the lorry "army_truck", a
// traffic car "traffic_van_blue", the whole town "world_map"): its object tree becomes the node
// tree, each MeshRenderer's mesh a glTF mesh with one primitive per submesh drawn by that
// renderer's materials. Or MODEL is a model under assets/models/ ("fleet_body1"), a glTF model
// there ("world_facade_trim.glb"), or a primitive ("box"): one node, one mesh, a plain
// grey material per submesh (the renderers that name a model give it its colours).
//
// Inactive objects, disabled renderers and branches without any mesh are left out. Materials
// keep their name and colour (as glTF's linear base colour), unlit ones carry
// KHR_materials_unlit, transparent ones alphaMode BLEND, and a material's picture is embedded as
// it is on disk. X is mirrored as the loader mirrors it, so the loader reads back what was
// written.
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::gltf {

// Writes the tree under `root` (its own transform included) to `out`; false with `error` set when
// nothing was drawn or the file cannot be written. Material pictures are read from `assets`.
bool writeGlb(const GameObject& root, const std::filesystem::path& assets,
              const std::filesystem::path& out, std::string& error);

// Builds MODEL (as above) in a world of its own from `assets` and writes it; false with `error`.
bool exportModel(const std::filesystem::path& assets, const std::string& model,
                 const std::filesystem::path& out, std::string& error);

}  // namespace engine::gltf
