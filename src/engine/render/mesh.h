#pragma once
// Triangle meshes: the primitives ("box", "cylinder", "sphere", "cone", "plane", "wedge") and model
// files under assets/models/<name>.json. The windowed renderer uploads `positions`, `normals`,
// `uvs` and one index list per submesh (submesh i is drawn with material i of the renderer).
//
// Winding: every triangle (a, b, c) is clockwise seen from its front, in the game's left-handed
// frame; equivalently cross(b - a, c - a) points out of the front face. On screen that is a
// clockwise triangle, so the renderer culls with glFrontFace(GL_CW) after its view matrix has
// turned the frame right-handed.
//
// Primitive sizes: box 1 x 1 x 1; sphere 1 across; cylinder 1 across and 2 tall; cone 1 across
// the base and 1 tall (base at y = -0.5, tip up); plane 10 x 10 in XZ facing +Y; wedge a 1 x 1 x 1
// ramp rising toward +Z (its high end is the face at z = +0.5). All are centred on the origin.
//
// A model file is made of primitive parts, raw triangles, or both:
//
//   {"parts": [{"primitive": "box", "position": [0, 1.5, 0], "rotation": [0, 0, 0],
//               "scale": [2.5, 3, 11], "submesh": 0},
//              {"primitive": "cylinder", "position": [1.2, 0.5, 3.5], "rotation": [0, 0, 90],
//               "scale": [1, 0.15, 1], "submesh": 1}],
//    "positions": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "uvs": [[0, 0], [0, 1], [1, 0]],
//    "submeshes": [[0, 1, 2]]}
//
// "normals" and "uvs" are optional for raw triangles (normals then come from the faces);
// "triangles": [...] may stand for a single submesh.
#include "engine/base/math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// An axis-aligned box.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    bool contains(Vec3 p) const;
    // The box around this one after `m` (a transformation matrix).
    Bounds transformed(const Mat4& m) const;
};

enum class PrimitiveType { Box, Cylinder, Sphere, Cone, Plane, Wedge };

class Mesh {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;  // one per position (a glTF model's vertex colours), or empty
    std::vector<std::vector<uint32_t>> submeshes;  // triangle lists
    Bounds bounds;

    int triangleCount() const;
    void recalculateBounds();

    static std::optional<PrimitiveType> primitiveNamed(std::string_view name);
    static Mesh primitive(PrimitiveType type);
    // A primitive by its name, else assets/models/<name>.json, or a glTF model under
    // assets/models/ ("car.glb", "car.glb#1": see engine/gltf/gltf_model.h), shared within the
    // world. A missing or malformed model is logged and gives an empty mesh.
    static std::shared_ptr<const Mesh> find(World& world, const std::string& name);
    // Builds a model from its JSON; problems are logged against `where`.
    static std::shared_ptr<const Mesh> parse(std::string name, const nlohmann::json& doc,
                                             const std::string& where);
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
