/*
 * Builds triangle meshes from three sources: code for the named primitives, glTF models, and JSON
 * files that combine placed primitives with raw vertex lists. Mesh::find goes through the world's
 * MeshCache, whose load() picks the source by name and falls back to an empty mesh on failure.
 * Shape functions write through Builder, which settles the winding; JSON geometry goes through
 * append(), which moves vertices and shifts indices. Positions, normals and uvs run in parallel,
 * one of each per vertex, and bounds are worked out last, once the positions are final.
 */
#include "engine/render/mesh.h"

#include "engine/base/log.h"
#include "engine/gltf/gltf_model.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

constexpr int kRoundSegments = 24;  // around cylinders, cones and spheres
constexpr int kSphereRings = 16;
constexpr int kPlaneCells = 10;

// Adds vertices and triangles to one submesh, winding every triangle so that its front faces
// `front` (see the top of mesh.h), whichever order the corners came in.
struct Builder {
    Mesh& m;
    // Refers to an element of mesh.submeshes, so nothing may add submeshes to the mesh while this
    // Builder is in use: growing the vector would leave the reference dangling.
    std::vector<uint32_t>& out;
    Builder(Mesh& mesh, size_t submesh) : m(mesh), out(slot(mesh, submesh)) {}
    static std::vector<uint32_t>& slot(Mesh& mesh, size_t i) {
        if (mesh.submeshes.size() <= i) mesh.submeshes.resize(i + 1);
        return mesh.submeshes[i];
    }
    // Pushes to all three arrays together, which keeps them the same length, and returns the new
    // vertex's index for use in tri() and quad().
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return uint32_t(m.positions.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c, Vec3 front) {
        // The cross product of two edges is perpendicular to the triangle, and its sign tells the
        // order of the corners. If it points against `front`, swapping two corners reverses it.
        Vec3 cr = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::dot(cr, cr) < 1e-14f) return;  // degenerate (sphere poles)
        if (glm::dot(cr, front) < 0) std::swap(b, c);
        out.insert(out.end(), {a, b, c});
    }
    // Splits along the a-c diagonal, so the corners must come in order around the quad, in either
    // direction. Each half is wound and tested for zero area on its own.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 front) {
        tri(a, b, c, front);
        tri(a, c, d, front);
    }
    // A flat face from corners in order around it.
    void face(std::initializer_list<Vec3> corners, std::initializer_list<Vec2> uv, Vec3 n) {
        std::vector<uint32_t> v;
        auto u = uv.begin();
        for (Vec3 p : corners) v.push_back(vertex(p, n, *u++));
        // A fan from the first corner, right for convex faces: four corners give (0, 1, 2) and (0,
        // 2, 3), three give a single triangle.
        for (size_t i = 1; i + 1 < v.size(); ++i) tri(v[0], v[i], v[i + 1], n);
    }
};

Vec3 around(float turn) {  // a horizontal unit direction; 0 = +Z, a quarter = +X
    float a = turn * 2.0f * math::kPi;
    return {std::sin(a), 0, std::cos(a)};
}

void box(Mesh& m) {
    Builder b(m, 0);
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // u and v span the face. On the sides, u is horizontal and v comes out as +Y, so textures
        // stand upright: for n = +X, u = -Z and v = +Y. For the top and bottom, up is parallel to
        // n and the cross product would be zero, so X is used instead.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), n);
        Vec3 v = glm::cross(n, u);
        Vec3 c = n * 0.5f;
        u *= 0.5f;
        v *= 0.5f;
        b.face({c - u - v, c + u - v, c + u + v, c - u + v}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, n);
    }
}

void sphere(Mesh& m) {
    Builder b(m, 0);
    const int S = kRoundSegments, R = kSphereRings;
    for (int r = 0; r <= R; ++r) {
        float lat = math::kPi * float(r) / float(R);
        // Runs to S inclusive: the last vertex of a ring lies on the first but has u = 1 instead
        // of 0, so the texture does not run backwards across the seam. That makes 25 vertices a
        // ring and 17 rings.
        for (int s = 0; s <= S; ++s) {
            Vec3 dir = around(float(s) / float(S)) * std::sin(lat) + Vec3(0, std::cos(lat), 0);
            b.vertex(dir * 0.5f, dir, {float(s) / float(S), 1.0f - float(r) / float(R)});
        }
    }
    auto at = [S](int r, int s) { return uint32_t(r * (S + 1) + s); };
    for (int r = 0; r < R; ++r)
        for (int s = 0; s < S; ++s) {
            uint32_t a = at(r, s), c = at(r + 1, s + 1);
            // The sphere is centred on the origin, so the sum of two opposite corners points
            // outward through the middle of the quad.
            Vec3 front = m.positions[a] + m.positions[c];
            // At each pole two corners of the quad fall together, and tri() drops the half that
            // has no area. Of 24 x 16 x 2 = 768 triangles, 48 go and 720 remain.
            b.quad(a, at(r + 1, s), c, at(r, s + 1), front);
        }
}

void cylinder(Mesh& m) {
    Builder b(m, 0);
    const int S = kRoundSegments;
    for (int s = 0; s <= S; ++s) {
        Vec3 d = around(float(s) / float(S));
        float u = float(s) / float(S);
        // Vertices come in pairs, bottom then top, so step s owns indices 2s and 2s + 1. The
        // cylinder is 2 high and 1 across.
        b.vertex(d * 0.5f + Vec3(0, -1, 0), d, {u, 0});
        b.vertex(d * 0.5f + Vec3(0, 1, 0), d, {u, 1});
    }
    for (int s = 0; s < S; ++s) {
        uint32_t i = uint32_t(2 * s);
        Vec3 front = around((float(s) + 0.5f) / float(S));
        // The order bottom, top, next top, next bottom walks around the quad, as quad() needs.
        // `front` is taken at the middle of the segment.
        b.quad(i, i + 1, i + 3, i + 2, front);
    }
    // The caps have their own rim vertices because their normals point straight down or up, while
    // those of the side point outward.
    for (float y : {-1.0f, 1.0f}) {
        Vec3 n(0, y, 0);
        uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = uint32_t(m.positions.size());
        for (int s = 0; s <= S; ++s) {
            Vec3 d = around(float(s) / float(S));
            b.vertex(d * 0.5f + n, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        for (int s = 0; s < S; ++s) b.tri(centre, first + uint32_t(s), first + uint32_t(s) + 1, n);
    }
}

void cone(Mesh& m) {
    Builder b(m, 0);
    const int S = kRoundSegments;
    const float h = 1.0f, r = 0.5f;
    for (int s = 0; s < S; ++s) {
        float t0 = float(s) / float(S), t1 = float(s + 1) / float(S), tm = (t0 + t1) * 0.5f;
        // Perpendicular to the side: in the plane of radius and height, the side runs along (-r,
        // h) and this normal is (h, r), whose dot product is zero. With h = 1 and r = 0.5 it tilts
        // about 27 degrees upward.
        auto slope = [&](float t) { return glm::normalize(around(t) * h + Vec3(0, r, 0)); };
        // Each segment has its own tip vertex, since the tip has no single normal; it takes the
        // one at the segment's middle.
        uint32_t tip = b.vertex({0, 0.5f, 0}, slope(tm), {tm, 1});
        uint32_t a = b.vertex(around(t0) * r + Vec3(0, -0.5f, 0), slope(t0), {t0, 0});
        uint32_t c = b.vertex(around(t1) * r + Vec3(0, -0.5f, 0), slope(t1), {t1, 0});
        b.tri(tip, a, c, slope(tm));
    }
    Vec3 down(0, -1, 0);
    uint32_t centre = b.vertex({0, -0.5f, 0}, down, {0.5f, 0.5f});
    uint32_t first = uint32_t(m.positions.size());
    for (int s = 0; s <= S; ++s) {
        Vec3 d = around(float(s) / float(S));
        b.vertex(d * r + Vec3(0, -0.5f, 0), down, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (int s = 0; s < S; ++s) b.tri(centre, first + uint32_t(s), first + uint32_t(s) + 1, down);
}

void plane(Mesh& m) {
    Builder b(m, 0);
    const int N = kPlaneCells;
    Vec3 up(0, 1, 0);
    for (int z = 0; z <= N; ++z)
        for (int x = 0; x <= N; ++x) {
            float u = float(x) / float(N), v = float(z) / float(N);
            // The plane is 10 x 10 units around the origin, in 1-unit cells with one texture
            // across the whole: 11 x 11 vertices and 200 triangles.
            b.vertex({(u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f}, up, {u, v});
        }
    auto at = [N](int x, int z) { return uint32_t(z * (N + 1) + x); };
    for (int z = 0; z < N; ++z)
        for (int x = 0; x < N; ++x)
            b.quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1), up);
}

void wedge(Mesh& m) {
    Builder b(m, 0);
    const float h = 0.5f;
    // The ramp climbs from the bottom edge at -Z to the top edge at +Z, along (0, 1, 1), so its
    // normal is (0, 1, -1) scaled to length one.
    Vec3 slope = glm::normalize(Vec3(0, 1, -1));
    b.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
           {0, -1, 0});
    b.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
           {0, 0, 1});
    b.face({{-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
           slope);
    b.face({{h, -h, -h}, {h, -h, h}, {h, h, h}}, {{0, 0}, {1, 0}, {1, 1}}, {1, 0, 0});
    b.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {{1, 0}, {0, 0}, {0, 1}}, {-1, 0, 0});
}

class MeshCache : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kCache;
    explicit MeshCache(World& w) : world_(w) {}
    MeshPtr get(const std::string& name) {
        auto it = meshes_.find(name);
        if (it != meshes_.end()) return it->second;
        MeshPtr mesh = load(name);
        // Empty meshes from failed loads are stored too, so a bad name is tried once and then
        // stays empty in this world.
        meshes_[name] = mesh;
        return mesh;
    }

private:
    MeshPtr load(const std::string& name) {
        // Primitives come first, so a model file called box.json cannot be reached by the name
        // "box".
        if (auto p = Mesh::primitiveNamed(name)) {
            auto m = std::make_shared<Mesh>(Mesh::primitive(*p));
            m->name = name;
            return m;
        }
        if (gltf::isModelName(name)) return fromGltf(name);
        std::filesystem::path file = world_.assets() / "models" / (name + ".json");
        // Keeps the path below assets/models/: ".." would climb out, and a leading '/' would
        // replace the base directory. It is tested before the file is opened.
        if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
            log::warn("mesh '{}': neither a primitive nor a model under assets/models/", name);
            return empty(name);
        }
        std::string err;
        auto doc = SceneBuilder::parseFile(file, err);
        if (!doc) {
            log::error("mesh '{}' is not a primitive and its model file failed: {}", name, err);
            return empty(name);
        }
        return Mesh::parse(name, *doc, file.string());
    }
    // "car.glb": the whole model in one mesh; "car.glb#2": its mesh 2.
    MeshPtr fromGltf(const std::string& name) {
        size_t hash = name.find('#');
        // Without a '#', hash is npos and substr returns the whole name.
        gltf::ModelPtr model = gltf::find(world_, name.substr(0, hash));
        if (!model) return empty(name);
        if (hash == std::string::npos) return model->flattened();
        std::string part = name.substr(hash + 1);
        size_t used = 0;
        int index = -1;
        try {
            index = std::stoi(part, &used);
        } catch (const std::exception&) {
        }
        // `used` must cover the whole text, so "2x" is refused although stoi reads a 2. Text that
        // stoi rejects leaves the index at -1 and fails here as well.
        if (used != part.size() || index < 0 || size_t(index) >= model->meshes.size()) {
            log::error("mesh '{}': the model has meshes #0 to #{}", name,
                       int(model->meshes.size()) - 1);
            return empty(name);
        }
        return model->meshes[size_t(index)];
    }
    static MeshPtr empty(const std::string& name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        return m;
    }
    World& world_;
    std::map<std::string, MeshPtr, std::less<>> meshes_;
};

// Wants exactly n finite numbers. On failure `out` may already hold the first few, so callers must
// not use it.
bool readVec(const nlohmann::json& j, float* out, int n) {
    if (!j.is_array() || int(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[size_t(i)].is_number()) return false;
        out[i] = j[size_t(i)].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// Appends `part` transformed by `m` into one submesh (or, given -1, each of its submeshes into the
// same index), keeping triangles front side out even under a mirroring scale.
void append(Mesh& into, const Mesh& part, const Mat4& m, int submesh) {
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2,
    // 1, 1), a normal along (1, 1, 0) becomes (0.5, 1, 0) before it is brought back to length one.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // A negative determinant means the transform mirrors, as scale (-1, 1, 1) does. Mirroring
    // reverses the winding, and the swap below turns it back.
    bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    // Must be read before the vertices are added. The part's indices start at 0, so after a box of
    // 24 vertices its index 0 becomes 24.
    uint32_t base = uint32_t(into.positions.size());
    for (size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(Vec3(m * Vec4(part.positions[i], 1)));
        // Reads normals[i] and uvs[i] for each position, so `part` must have all three arrays at
        // full length.
        Vec3 n = normalMatrix * part.normals[i];
        float len = glm::length(n);
        into.normals.push_back(len > 1e-12f ? n / len : Vec3(0, 1, 0));
        into.uvs.push_back(part.uvs[i]);
    }
    size_t needed = submesh >= 0 ? size_t(submesh) + 1 : part.submeshes.size();
    // Grown before the loop takes references to the lists. A part put in submesh 2 of an empty
    // mesh leaves 0 and 1 present but without triangles.
    if (into.submeshes.size() < needed) into.submeshes.resize(needed);
    for (size_t s = 0; s < part.submeshes.size(); ++s) {
        const auto& list = part.submeshes[s];
        auto& out = into.submeshes[submesh >= 0 ? size_t(submesh) : s];
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            uint32_t a = base + list[i], b = base + list[i + 1], c = base + list[i + 2];
            if (mirrored) std::swap(b, c);
            out.insert(out.end(), {a, b, c});
        }
    }
}

}  // namespace

bool Bounds::contains(Vec3 p) const {
    Vec3 d = glm::abs(p - center);
    // Points exactly on the surface count as inside.
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::transformed(const Mat4& m) const {
    Vec3 c(m * Vec4(center, 1));
    glm::mat3 a(m);
    Vec3 e(0);
    // Each axis of the box adds the absolute value of its turned half-length, which gives the
    // smallest upright box around the turned one. Extents (1, 1, 1) turned 45 degrees about Y
    // become about (1.41, 1, 1.41), so the result can be larger than the mesh needs.
    for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * extents[col];
    return {c, e};
}

int Mesh::triangleCount() const {
    size_t n = 0;
    for (const auto& s : submeshes) n += s.size() / 3;
    return int(n);
}

// Needed after any change to the positions, as the stored bounds do not follow them. An empty mesh
// gets default bounds, since there is no first vertex to start from.
void Mesh::recalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (Vec3 p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = Bounds::fromMinMax(lo, hi);
}

// Names match exactly, case included. Both the cache and the "parts" of a model file depend on
// this list.
std::optional<PrimitiveType> Mesh::primitiveNamed(std::string_view n) {
    if (n == "box") return PrimitiveType::Box;
    if (n == "cylinder") return PrimitiveType::Cylinder;
    if (n == "sphere") return PrimitiveType::Sphere;
    if (n == "cone") return PrimitiveType::Cone;
    if (n == "plane") return PrimitiveType::Plane;
    if (n == "wedge") return PrimitiveType::Wedge;
    return std::nullopt;
}

Mesh Mesh::primitive(PrimitiveType type) {
    Mesh m;
    switch (type) {
        case PrimitiveType::Box:
            m.name = "box";
            box(m);
            break;
        case PrimitiveType::Cylinder:
            m.name = "cylinder";
            cylinder(m);
            break;
        case PrimitiveType::Sphere:
            m.name = "sphere";
            sphere(m);
            break;
        case PrimitiveType::Cone:
            m.name = "cone";
            cone(m);
            break;
        case PrimitiveType::Plane:
            m.name = "plane";
            plane(m);
            break;
        case PrimitiveType::Wedge:
            m.name = "wedge";
            wedge(m);
            break;
    }
    m.recalculateBounds();
    return m;
}

MeshPtr Mesh::find(World& world, const std::string& name) {
    return world.system<MeshCache>().get(name);
}

MeshPtr Mesh::parse(std::string name, const nlohmann::json& doc, const std::string& where) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    if (!doc.is_object()) {
        log::error("{}: a model is a JSON object", where);
        return mesh;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "parts" && it.key() != "positions" && it.key() != "normals" &&
            it.key() != "uvs" && it.key() != "submeshes" && it.key() != "triangles")
            log::warn("{}: unknown key '{}' ignored", where, it.key());

    // "parts" and "positions" may stand in one file, and both add to the same mesh. A bad part is
    // skipped and the others stay, whereas bad raw geometry is dropped as a whole.
    if (doc.contains("parts")) {
        const auto& parts = doc["parts"];
        if (!parts.is_array()) log::error("{}: parts must be an array", where);
        for (size_t i = 0; parts.is_array() && i < parts.size(); ++i) {
            const auto& p = parts[i];
            std::string at = fmt::format("{}: part {}", where, i);
            auto type = p.is_object() && p.contains("primitive") && p["primitive"].is_string()
                            ? primitiveNamed(p["primitive"].get<std::string>())
                            : std::nullopt;
            if (!type) {
                log::error("{}: \"primitive\" must be box, cylinder, sphere, cone, plane or wedge",
                           at);
                continue;
            }
            Vec3 pos(0), rot(0), scale(1);
            bool ok = true;
            // Left-out keys keep their defaults: no offset, no turn, scale 1. After one bad value
            // the later ones are not read, and the part gets one message.
            if (p.contains("position")) ok = ok && readVec(p["position"], &pos.x, 3);
            if (p.contains("rotation")) ok = ok && readVec(p["rotation"], &rot.x, 3);
            if (p.contains("scale")) ok = ok && readVec(p["scale"], &scale.x, 3);
            int submesh = 0;
            if (p.contains("submesh")) {
                if (p["submesh"].is_number_integer() && p["submesh"].get<int>() >= 0 &&
                    p["submesh"].get<int>() < 64)
                    submesh = p["submesh"].get<int>();
                else
                    ok = false;
            }
            if (!ok) {
                log::error("{}: position, rotation and scale are [x, y, z]; submesh is 0..63", at);
                continue;
            }
            // Parts that name no submesh all land in submesh 0 and so share it.
            append(*mesh, primitive(*type), math::trs(pos, math::fromEuler(rot), scale), submesh);
        }
    }

    if (doc.contains("positions")) {
        const auto& pj = doc["positions"];
        // Collected apart from `mesh`, so geometry that fails a check halfway leaves nothing
        // behind in the result. `ok` carries through the steps below, and the first failure stops
        // the later ones.
        Mesh raw;
        bool ok = pj.is_array();
        for (size_t i = 0; ok && i < pj.size(); ++i) {
            Vec3 v;
            ok = readVec(pj[i], &v.x, 3);
            raw.positions.push_back(v);
        }
        if (!ok) log::error("{}: positions must be a list of [x, y, z]", where);
        size_t n = raw.positions.size();
        if (ok && doc.contains("uvs")) {
            const auto& uj = doc["uvs"];
            ok = uj.is_array() && uj.size() == n;
            for (size_t i = 0; ok && i < n; ++i) {
                Vec2 v;
                ok = readVec(uj[i], &v.x, 2);
                raw.uvs.push_back(v);
            }
            if (!ok) log::error("{}: uvs must be one [u, v] per position", where);
        }
        if (ok && doc.contains("normals")) {
            const auto& nj = doc["normals"];
            ok = nj.is_array() && nj.size() == n;
            for (size_t i = 0; ok && i < n; ++i) {
                Vec3 v;
                ok = readVec(nj[i], &v.x, 3) && glm::length(v) > 1e-6f;
                // Normalized only when the length test passed, since a zero vector has no
                // direction to scale.
                raw.normals.push_back(ok ? glm::normalize(v) : v);
            }
            if (!ok) log::error("{}: normals must be one non-zero [x, y, z] per position", where);
        }
        // "submeshes" wins over "triangles", which is wrapped as a list of one: [0, 1, 2] becomes
        // [[0, 1, 2]]. With neither, the vertices are kept but no triangles.
        nlohmann::json lists = doc.contains("submeshes") ? doc["submeshes"]
                               : doc.contains("triangles")
                                   ? nlohmann::json::array({doc["triangles"]})
                                   : nlohmann::json::array();
        if (ok && !lists.is_array()) {
            log::error("{}: submeshes must be a list of index lists", where);
            ok = false;
        }
        for (size_t s = 0; ok && s < lists.size(); ++s) {
            const auto& l = lists[s];
            ok = l.is_array() && l.size() % 3 == 0;
            std::vector<uint32_t> idx;
            for (size_t i = 0; ok && i < l.size(); ++i) {
                // The type is tested first because get() throws on a value that is not a number.
                // The range is tested in 64 bits before the cast, where -1 would turn into
                // 4294967295.
                ok = l[i].is_number_integer() && l[i].get<int64_t>() >= 0 &&
                     l[i].get<int64_t>() < int64_t(n);
                if (ok) idx.push_back(uint32_t(l[i].get<int64_t>()));
            }
            if (!ok)
                log::error("{}: submesh {} must hold triples of indices below {}", where, s, n);
            raw.submeshes.push_back(std::move(idx));
        }
        if (ok) {
            // append() reads a uv for each position, so missing ones are filled with zeros.
            if (raw.uvs.empty()) raw.uvs.assign(n, Vec2(0));
            if (raw.normals.empty()) {
                // Smooth normals from the faces around each vertex, weighted by their area.
                raw.normals.assign(n, Vec3(0));
                for (const auto& l : raw.submeshes)
                    for (size_t i = 0; i + 2 < l.size(); i += 3) {
                        // The cross product's length is twice the triangle's area, so adding it
                        // unscaled gives the weighting: legs of 2 and 2 count four times as much
                        // as legs of 1 and 1. Its direction follows the file's index order, which
                        // is not corrected here as it is for primitives.
                        Vec3 f = glm::cross(raw.positions[l[i + 1]] - raw.positions[l[i]],
                                            raw.positions[l[i + 2]] - raw.positions[l[i]]);
                        for (int k = 0; k < 3; ++k) raw.normals[l[i + size_t(k)]] += f;
                    }
                // A vertex that no triangle uses, or whose faces cancel out, has no direction and
                // gets straight up.
                for (auto& v : raw.normals)
                    v = glm::length(v) > 1e-12f ? glm::normalize(v) : Vec3(0, 1, 0);
            }
            // -1 keeps the file's submesh numbers, so raw list 0 joins any parts already in
            // submesh 0. The identity matrix leaves the positions as written.
            append(*mesh, raw, Mat4(1), -1);
        }
    }
    if (mesh->triangleCount() == 0) log::warn("{}: model '{}' has no triangles", where, mesh->name);
    // Comes after both sources have been added, so the bounds cover parts and raw vertices
    // together.
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace engine
