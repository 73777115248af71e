/*
 * Writes a scene object and its descendants as one binary glTF file. The tree is walked depth
 * first, and each drawn object appends its mesh, materials, pictures and node to JSON lists while
 * the raw bytes gather in a single buffer; entries refer to each other by index, so children and
 * meshes are added before the nodes that name them. Lookup maps let a shared mesh, material or
 * picture be written once. A model name is first resolved to a template or a model, and failures
 * come back as false with a message in `error`.
 */
#include "engine/gltf/gltf_export.h"

#include "engine/app/app_options.h"
#include "engine/app/resources.h"
#include "engine/gltf/gltf_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <map>

namespace engine::gltf {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

const bool kOptionDeclared = declareOption(
    {"export-gltf",
     "MODEL OUT.glb",
     "write MODEL (a template such as fleet_bus1, army_truck, traffic_van_blue or world_map, or a "
     "model under assets/models/) as binary glTF to OUT.glb and exit",
     {}});

constexpr int kFloat = 5126, kUint = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

// Serves one export: node() is called on the root to fill the lists, then write() once with the
// index it returned. write() completes doc_ and pads bin_, so nothing is added afterwards.
class GlbWriter {
  public:
    explicit GlbWriter(fs::path assets) : assets_(std::move(assets)) {
        doc_["asset"] = {{"version", "2.0"}, {"generator", "busline --export-gltf"}};
    }

    // The node for `o` and its drawn descendants, or -1 when nothing under it is drawn.
    int node(const GameObject& o) {
        // An inactive object hides its whole subtree, so the children are not looked at.
        if (!o.activeSelf()) return -1;
        std::vector<int> children;
        // Children go first, because the node lists their indices; the root therefore ends up last
        // in nodes_. An undrawn parent is still kept when a child is drawn, as the child's
        // placement depends on it.
        for (const auto& c : o.children())
            if (int n = node(*c); n >= 0) children.push_back(n);
        int mesh = -1;
        if (auto* r = o.getComponent<MeshRenderer>();
            r && r->enabled() && r->mesh() && r->mesh()->triangleCount() > 0)
            mesh = meshIndex(*r);
        if (mesh < 0 && children.empty()) return -1;
        json n;
        n["name"] = o.name();
        const Transform& t = o.transform();
        Vec3 p = t.localPosition(), s = t.localScale();
        Quat q = t.localRotation();
        // X is mirrored in the local transforms as in the vertices: the translation's x changes
        // sign, a rotation keeps x and w and flips y and z, and scale stays. A quarter turn about
        // Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). Values left out are glTF's
        // defaults.
        if (p != Vec3(0)) n["translation"] = {-p.x, p.y, p.z};
        if (q != Quat(1, 0, 0, 0)) n["rotation"] = {q.x, -q.y, -q.z, q.w};
        if (s != Vec3(1)) n["scale"] = {s.x, s.y, s.z};
        if (mesh >= 0) n["mesh"] = mesh;
        if (!children.empty()) n["children"] = children;
        nodes_.push_back(std::move(n));
        return int(nodes_.size()) - 1;
    }

    bool write(int root, const fs::path& out, std::string& error) {
        if (root < 0) {
            error = "nothing in it is drawn";
            return false;
        }
        doc_["scene"] = 0;
        doc_["scenes"] = json::array({{{"nodes", {root}}}});
        doc_["nodes"] = nodes_;
        doc_["meshes"] = meshes_;
        // glTF does not allow empty arrays, so optional lists are left out when nothing filled
        // them.
        if (!materials_.empty()) doc_["materials"] = materials_;
        if (!images_.empty()) {
            doc_["images"] = images_;
            doc_["textures"] = textures_;
            doc_["samplers"] = json::array({{{"wrapS", 10497}, {"wrapT", 10497}}});
        }
        if (usesUnlit_) doc_["extensionsUsed"] = {"KHR_materials_unlit"};
        doc_["accessors"] = accessors_;
        doc_["bufferViews"] = views_;
        doc_["buffers"] = json::array({{{"byteLength", bin_.size()}}});
        // Both chunks must be multiples of 4 bytes long: a JSON text of 1001 bytes gets three
        // spaces, which parsers skip, and the binary gets zeros. The lengths written below include
        // this padding.
        std::string text = doc_.dump();
        while (text.size() % 4) text += ' ';
        while (bin_.size() % 4) bin_.push_back(0);
        std::vector<uint8_t> file;
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i)));
        };
        file.insert(file.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        // 12 bytes of file header, then 8 of header before each chunk: with 1004 of JSON and 5000
        // of binary the total is 6032.
        u32(uint32_t(12 + 8 + text.size() + 8 + bin_.size()));
        u32(uint32_t(text.size()));
        u32(0x4E4F534A);  // JSON
        file.insert(file.end(), text.begin(), text.end());
        u32(uint32_t(bin_.size()));
        u32(0x004E4942);  // BIN
        file.insert(file.end(), bin_.begin(), bin_.end());
        std::ofstream f(out, std::ios::binary | std::ios::trunc);
        // The flush belongs to the check, as a full disk may show only when buffered bytes go out.
        if (!f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size())) ||
            !f.flush()) {
            error = fmt::format("{} cannot be written", out.string());
            return false;
        }
        return true;
    }

  private:
    // A buffer view over `bytes` appended to the binary chunk, 4-byte aligned.
    int view(const void* bytes, size_t size, int target) {
        while (bin_.size() % 4) bin_.push_back(0);
        size_t offset = bin_.size();
        const auto* b = static_cast<const uint8_t*>(bytes);
        bin_.insert(bin_.end(), b, b + size);
        json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}};
        if (target) v["target"] = target;
        views_.push_back(std::move(v));
        return int(views_.size()) - 1;
    }
    int accessor(const std::vector<float>& values, int components, const char* type,
                 bool minMax = false) {
        // `count` is in elements, not floats: 12 floats of VEC3 make 4, in 48 bytes.
        json a = {{"bufferView", view(values.data(), values.size() * 4, kArrayBuffer)},
                  {"componentType", kFloat},
                  {"count", values.size() / size_t(components)},
                  {"type", type}};
        if (minMax) {
            std::vector<float> lo(size_t(components), 1e30f), hi(size_t(components), -1e30f);
            for (size_t i = 0; i < values.size(); ++i) {
                // Bounds are kept per component: with three of them value 7 is the y (7 % 3 = 1)
                // of vertex 2. glTF demands these bounds for POSITION.
                lo[i % size_t(components)] = std::min(lo[i % size_t(components)], values[i]);
                hi[i % size_t(components)] = std::max(hi[i % size_t(components)], values[i]);
            }
            a["min"] = lo;
            a["max"] = hi;
        }
        accessors_.push_back(std::move(a));
        return int(accessors_.size()) - 1;
    }

    int meshIndex(const MeshRenderer& r) {
        const Mesh& m = *r.mesh();
        std::vector<int> mats;
        for (size_t s = 0; s < m.submeshes.size(); ++s)
            mats.push_back(materialIndex(r.materialFor(s).get(), s));
        // The materials are part of the key because glTF ties them to the mesh's primitives; the
        // same mesh with others is written out again, vertices included.
        auto key = std::make_pair(&m, mats);
        if (auto it = meshIds_.find(key); it != meshIds_.end()) return it->second;
        // Mirrored X (see gltf_model.h), V from the picture's top.
        std::vector<float> pos, nor, uv, col;
        for (size_t i = 0; i < m.positions.size(); ++i) {
            Vec3 p = m.positions[i];
            pos.insert(pos.end(), {-p.x, p.y, p.z});
            // Missing normals point up and missing uvs are 0, so these arrays stay as long as the
            // positions, which glTF requires.
            Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
            nor.insert(nor.end(), {-n.x, n.y, n.z});
            Vec2 t = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
            uv.insert(uv.end(), {t.x, 1.0f - t.y});
            // Colours are written only when there is one per vertex; red, green and blue go from
            // sRGB to the linear values glTF expects, alpha as it is.
            if (m.colors.size() == m.positions.size()) {
                Color c = m.colors[i];
                col.insert(col.end(),
                           {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b), c.a});
            }
        }
        json attributes = {{"POSITION", accessor(pos, 3, "VEC3", true)},
                           {"NORMAL", accessor(nor, 3, "VEC3")},
                           {"TEXCOORD_0", accessor(uv, 2, "VEC2")}};
        if (!col.empty()) attributes["COLOR_0"] = accessor(col, 4, "VEC4");
        json prims = json::array();
        for (size_t s = 0; s < m.submeshes.size(); ++s) {
            const auto& list = m.submeshes[s];
            if (list.empty()) continue;
            std::vector<uint32_t> idx;
            idx.reserve(list.size());
            // Mirroring turns triangles inside out, so the last two corners swap: (0, 1, 2)
            // becomes (0, 2, 1). One or two indices left over at the end are dropped.
            for (size_t i = 0; i + 2 < list.size(); i += 3)
                idx.insert(idx.end(), {list[i], list[i + 2], list[i + 1]});
            accessors_.push_back(
                {{"bufferView", view(idx.data(), idx.size() * 4, kElementArrayBuffer)},
                 {"componentType", kUint},
                 {"count", idx.size()},
                 {"type", "SCALAR"}});
            prims.push_back({{"attributes", attributes},
                             {"indices", int(accessors_.size()) - 1},
                             {"material", mats[s]}});
        }
        meshes_.push_back({{"name", m.name}, {"primitives", prims}});
        int id = int(meshes_.size()) - 1;
        meshIds_[key] = id;
        return id;
    }

    int materialIndex(const Material* m, size_t submesh) {
        // Materials are told apart by name, so the first one of a name decides what later ones
        // get. Without a material the submesh number makes the name, which lets such grey
        // submeshes share an entry across meshes.
        std::string name = m ? m->name : fmt::format("submesh {}", submesh);
        if (auto it = materialIds_.find(name); it != materialIds_.end()) return it->second;
        json j;
        j["name"] = name;
        Color c = m ? m->color : Color{0.7f, 0.7f, 0.7f, 1};
        json pbr = {
            {"baseColorFactor", {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b), c.a}},
            {"metallicFactor", 0.0},
            {"roughnessFactor", 0.8}};
        if (m && !m->texture.empty())
            if (int t = texture(m->texture); t >= 0) pbr["baseColorTexture"] = {{"index", t}};
        j["pbrMetallicRoughness"] = pbr;
        if (m && m->kind == MaterialKind::Transparent) j["alphaMode"] = "BLEND";
        if (m && m->kind == MaterialKind::Unlit) {
            j["extensions"] = {{"KHR_materials_unlit", json::object()}};
            usesUnlit_ = true;
        }
        materials_.push_back(std::move(j));
        int id = int(materials_.size()) - 1;
        materialIds_[name] = id;
        return id;
    }

    // The picture file embedded as it is (PNG or JPEG), or -1 when it cannot be read.
    int texture(const std::string& file) {
        if (auto it = textureIds_.find(file); it != textureIds_.end()) return it->second;
        int id = -1;
        std::string ext = fs::path(file).extension().string();
        for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        const char* mime = ext == ".png"                     ? "image/png"
                           : ext == ".jpg" || ext == ".jpeg" ? "image/jpeg"
                                                             : nullptr;
        auto bytes = mime ? readFile(assets_ / file) : std::nullopt;
        if (bytes) {
            images_.push_back({{"name", fs::path(file).stem().string()},
                               {"mimeType", mime},
                               {"bufferView", view(bytes->data(), bytes->size(), 0)}});
            textures_.push_back({{"source", int(images_.size()) - 1}, {"sampler", 0}});
            id = int(textures_.size()) - 1;
        }
        // Failures are remembered too, so an unreadable picture is tried once and its materials
        // keep just their colour.
        textureIds_[file] = id;
        return id;
    }

    fs::path assets_;
    json doc_;
    json nodes_ = json::array(), meshes_ = json::array(), materials_ = json::array(),
         accessors_ = json::array(), views_ = json::array(), images_ = json::array(),
         textures_ = json::array();
    std::vector<uint8_t> bin_;
    bool usesUnlit_ = false;
    std::map<std::pair<const Mesh*, std::vector<int>>, int> meshIds_;
    std::map<std::string, int> materialIds_;
    std::map<std::string, int> textureIds_;
};

}  // namespace

bool writeGlb(const GameObject& root, const fs::path& assets, const fs::path& out,
              std::string& error) {
    GlbWriter w(assets);
    return w.write(w.node(root), out, error);
}

bool exportModel(const fs::path& assets, const std::string& model, const fs::path& out,
                 std::string& error) {
    // The name is joined into paths below, so it is checked before they are built.
    if (std::string why = unsafeAssetName(model); !why.empty() || model.empty()) {
        error = fmt::format("'{}' is not a model name: {}", model, why.empty() ? "empty" : why);
        return false;
    }
    WorldOptions wo;
    wo.assets = assets;
    World world(wo);
    std::error_code ec;
    std::unique_ptr<GameObject> owned;
    GameObject* root = nullptr;
    // A template wins over a model of the same name. With `ec` a failed lookup reads as false
    // instead of throwing.
    if (fs::is_regular_file(assets / "templates" / (model + ".json"), ec)) {
        SceneBuilder builder(world, "export " + model);
        root = builder.buildTemplate(model);
        if (!root) {
            error = fmt::format("template '{}' cannot be built: {}", model,
                                builder.errors().empty() ? "" : builder.errors().front());
            return false;
        }
        auto roots = builder.takeRoots();
        if (roots.empty()) {
            error = fmt::format("template '{}' built nothing", model);
            return false;
        }
        // The builder ends with this block, so its first root moves to `owned`, which lasts until
        // the file is written.
        owned = std::move(roots.front());
        root = owned.get();
    } else if (Mesh::primitiveNamed(model) || isModelName(model) ||
               fs::is_regular_file(assets / "models" / (model + ".json"), ec)) {
        root = world.createObject(model);
        root->addComponent<MeshRenderer>()->setMesh(model);
    } else {
        error = fmt::format("'{}' is neither a template under {} nor a model under {}", model,
                            (assets / "templates").string(), (assets / "models").string());
        return false;
    }
    if (!writeGlb(*root, assets, out, error)) {
        // The old message is formatted into a new string before the assignment, giving for example
        // 'crate': nothing in it is drawn.
        error = fmt::format("'{}': {}", model, error);
        return false;
    }
    return true;
}

}  // namespace engine::gltf
