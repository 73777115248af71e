#pragma once
// glTF 2.0 models (.glb and .gltf), as an artist's tool writes them, turned into the engine's
// meshes and materials.
//
//   auto model = gltf::load(file, error);      // null, with `error` naming the file, when refused
//   gltf::find(world, "my_bus.glb");           // assets/models/my_bus.glb, shared in the world
//   gltf::instantiate(world, *model, parent);  // its node tree as child objects
//
// Scenes and templates name a glTF model wherever they name a model file:
//   MeshRenderer "mesh": "my_bus.glb"          every mesh of the default scene in one, one submesh
//                                              per glTF material (in the material order)
//   MeshRenderer "mesh": "my_bus.glb#2"        glTF mesh 2 alone, one submesh per primitive
//   "materials": ["my_bus.glb#Paint"]          the model's material named Paint (or "#0": by index)
//   {"type": "GltfModel", "model": "my_bus.glb"}  the node tree as child objects when it wakes
// The name is a path under assets/models/; a .gltf's buffers and pictures are files beside it.
//
// What is read: triangle primitives with POSITION and optionally NORMAL (else smooth normals from
// the faces), TEXCOORD_0 and COLOR_0; PBR base colour and its texture; an emissive colour or
// KHR_materials_unlit makes an unlit material; alphaMode BLEND a transparent one; nodes with TRS
// or a matrix. glTF is right-handed: X is mirrored on the way in (and out, in the exporter), so a
// model looks as it did in the tool, +Z forward and +Y up; triangle order is turned to this game's
// clockwise winding and V counts from the picture's bottom. Colours are converted from glTF's
// linear values to the sRGB values our materials hold.
//
// Outside input is checked before use: the file's size, every index into accessors, buffer views,
// buffers, meshes, materials, textures and nodes, every accessor's extent inside its view, every
// vertex index, the node tree (no cycles, no node under two parents), pictures' sizes before they
// are decoded, and URIs (no absolute path, nothing outside the model's folder). Anything malformed
// or unsupported refuses the whole model with one message naming the file; a refused model draws
// nothing and the game goes on.
#include "engine/base/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::gltf {

struct Limits {
    uintmax_t maxFileBytes = uintmax_t(64) << 20;  // the model file and each file it names
    int maxPictureSide = 4096;                     // width and height of a texture, in pixels
    size_t maxVertices = size_t(4) << 20;          // over all meshes
    size_t maxNodes = 16384;
    int maxDepth = 64;  // of the node tree
};

struct Node {
    std::string name;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int mesh = -1;
    std::vector<int> children;
};

struct Model {
    std::string name;  // as the scene names it ("my_bus.glb"), or the file name
    std::filesystem::path file;
    // One engine mesh per glTF mesh, one submesh per primitive; meshMaterials[m][s] is the
    // material index drawing submesh s of mesh m, or -1 for glTF's default material.
    std::vector<MeshPtr> meshes;
    std::vector<std::vector<int>> meshMaterials;
    std::vector<MaterialPtr> materials;  // named "<model name>#<glTF material name or index>"
    MaterialPtr defaultMaterial;         // for primitives without a material
    std::vector<std::shared_ptr<const TextureImage>> pictures;
    std::vector<Node> nodes;
    std::vector<int> roots;  // the default scene's nodes

    // The materials drawing mesh m's submeshes, in order.
    std::vector<MaterialPtr> materialsFor(int mesh) const;
    // Every mesh of the scene, moved by its node's transform, in one mesh with one submesh per
    // material (the default material's submesh last).
    MeshPtr flattened() const;
};

using ModelPtr = std::shared_ptr<const Model>;

// Reads a .glb or .gltf (by its content, whatever the extension). On refusal returns null and
// sets `error` to one line naming the file and what is wrong.
ModelPtr load(const std::filesystem::path& file, std::string& error, const Limits& limits = {},
              std::string name = {});

// assets/models/<name> (a relative path ending in .glb or .gltf), loaded once per world. A refused
// model is logged once and gives null.
ModelPtr find(World& world, const std::string& name);

// True for a name that find() takes ("x.glb", "cars/x.gltf", with or without "#part").
bool isModelName(std::string_view name);

// The model's node tree as children of `parent` (null: new root objects), each node an object
// with its transform and, where it has a mesh, a MeshRenderer with the model's materials. Returns
// the objects made for the scene's root nodes.
std::vector<GameObject*> instantiate(World& world, const Model& model, GameObject* parent);

// sRGB <-> linear, per channel, as glTF's colour factors want them.
float srgbToLinear(float c);
float linearToSrgb(float c);

}  // namespace engine::gltf
