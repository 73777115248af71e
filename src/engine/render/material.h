#pragma once
// Surface looks, from assets/materials/<name>.json:
//
//   {"kind": "lit",                 // lit | unlit | transparent | sky
//    "color": [0.8, 0.1, 0.1, 1],   // or "#cc1a1a"
//    "texture": "textures/road.png", "tiling": [1, 8], "offset": [0, 0],
//    "lightMap": "textures/floor_light.png",
//    "enableInstancing": true,
//    "skyTop": "#3d7bd9", "skyHorizon": "#cfe3f5", "skyBottom": "#6b6b6b", "skyExponent": 1.5}
//
// A material is shared by every renderer that names it; changing a shared material changes them
// all. A renderer's material() makes a private copy ("<name> (Instance)") the first time it is
// asked, so a component can recolour one object without touching the others.
//
// For the renderer: `texture` is relative to assets/ ("" draws the colour alone); transparent
// blends by the colour's alpha and draws after opaque geometry; a sky material is drawn behind
// everything as a vertical gradient from skyBottom (straight down) through skyHorizon to skyTop
// (straight up), the exponent sharpening the horizon band; enableInstancing allows drawing
// renderers that share this material and mesh in one call. A lit material's `lightMap` (relative
// to assets/, read at the texture's coordinates) holds the point and spot lights already baked
// into it, at half strength so that it reaches twice full white: a mesh with one takes that
// light on top of the ambient and the sun, and no point or spot light of the scene.
#include "engine/base/math.h"
#include "engine/registry/field_codec.h"
#include "engine/render/named_enum.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

// Pixels a model file carries inside it (a glTF's embedded picture): RGBA8, bottom row first.
struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

enum class MaterialKind { Lit, Unlit, Transparent, Sky };
template <>
struct EnumNames<MaterialKind> {
    static constexpr std::pair<MaterialKind, const char*> list[] = {
        {MaterialKind::Lit, "lit"},
        {MaterialKind::Unlit, "unlit"},
        {MaterialKind::Transparent, "transparent"},
        {MaterialKind::Sky, "sky"}};
};
template <>
struct FieldCodec<MaterialKind> : NamedEnumCodec<MaterialKind> {};

class Material {
public:
    std::string name;
    MaterialKind kind = MaterialKind::Lit;
    Color color;
    std::string texture;
    // A picture from a model file, for a renderer that draws it where `texture` is empty.
    std::shared_ptr<const TextureImage> image;
    std::string lightMap;
    Vec2 tiling{1, 1};
    Vec2 offset{0, 0};
    bool enableInstancing = false;
    Color skyTop{0.24f, 0.48f, 0.85f, 1};
    Color skyHorizon{0.81f, 0.89f, 0.96f, 1};
    Color skyBottom{0.42f, 0.42f, 0.42f, 1};
    float skyExponent = 1.0f;

    // True for a renderer's private copy.
    bool isInstance() const { return instance_; }
    // A private copy named "<name> (Instance)".
    std::shared_ptr<Material> instantiate() const;

    // The world's shared material of that name, loaded on first use. A missing or malformed file
    // is logged and gives a magenta material, so the mistake shows. "model.glb#Paint" (or "#0")
    // is a material of a glTF model under assets/models/ (engine/gltf/gltf_model.h).
    static std::shared_ptr<Material> find(World& world, const std::string& name);
    static std::shared_ptr<Material> parse(std::string name, const nlohmann::json& doc,
                                           const std::string& where);

private:
    bool instance_ = false;
};

using MaterialPtr = std::shared_ptr<Material>;

// Materials are written by name in scene files, or null.
template <>
struct FieldCodec<MaterialPtr> : PlainCodec<MaterialPtr> {
    static nlohmann::json toJson(const MaterialPtr& m) {
        return m ? nlohmann::json(m->name) : nlohmann::json(nullptr);
    }
    static bool fromJson(const nlohmann::json& j, MaterialPtr& out, FieldContext& ctx);
};

}  // namespace engine
