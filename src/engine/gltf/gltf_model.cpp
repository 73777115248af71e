/*
 * Turns a .glb or .gltf file into the engine's meshes, materials, pictures and node tree, and
 * places that tree in a world. load() reads the bytes, lets tinygltf parse them through callbacks
 * that share one LoadContext, then convert() checks and copies the result; a refusal in either
 * stage gives a null model and one error text. Pictures come before materials and meshes before
 * nodes, because later steps index the earlier ones. Geometry and transforms have X mirrored on
 * the way in, and colours go from linear to sRGB. find() goes through a cache kept per world, and
 * instantiate() and flattened() walk the checked tree.
 */
#include "engine/gltf/gltf_model.h"

#include "engine/base/log.h"
#include "engine/gltf/image_decode.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <nlohmann/json.hpp>

#define TINYGLTF_NO_INCLUDE_JSON
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

namespace engine::gltf {

namespace tg = tinygltf;
namespace fs = std::filesystem;

namespace {

// What the file callbacks and the picture decoder need while tinygltf parses.
struct LoadContext {
    // Must be absolute and the same string the parser gets as its base folder, since
    // insideFolder() compares paths with it as a text prefix.
    fs::path folder;  // the model's folder, made absolute
    const Limits* limits = nullptr;
    const tg::Model* model = nullptr;  // being filled: its buffers are parsed before pictures
    std::string refused;               // the first reason to refuse the whole model
    void refuse(std::string why) {
        // Later refusals are dropped, so the message names the first cause and not what followed
        // from it.
        if (refused.empty()) refused = std::move(why);
    }
};

// Whether `path` (the model's folder joined with a URI) stays inside the folder; sets `why`.
bool insideFolder(const LoadContext& ctx, const std::string& path, std::string& why) {
    // Two tests follow: a textual one on the URI as the model wrote it, then one on where the path
    // really leads on disk.
    std::string base = ctx.folder.string();
    std::string uri = path;
    // The character after the prefix must be a slash: with the folder /m/cars, the path
    // /m/cars2/a.png shares the text but is not inside.
    if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
        path[base.size()] == '/')
        uri = path.substr(base.size() + 1);
    else {
        why = fmt::format("'{}' is not beside the model", path);
        return false;
    }
    // The URI was joined behind the folder, so an absolute "/x/a.png" shows up here as a remainder
    // that still starts with a slash. The colon test catches "http:" and drive letters, and so
    // also refuses plain file names holding a colon.
    if (uri.empty() || uri[0] == '/' || uri.find(':') != std::string::npos) {
        why = fmt::format("'{}' is an absolute path or a URL; a model names only files beside it",
                          uri);
        return false;
    }
    std::error_code ec;
    // Links and ".." are resolved on both sides before comparing. With the folder /m,
    // "tex/../../a.png" resolves to /a.png, whose relative path is "../a.png", and the leading
    // ".." refuses it.
    fs::path real = fs::weakly_canonical(path, ec);
    fs::path folder = fs::weakly_canonical(ctx.folder, ec);
    fs::path rel = real.lexically_relative(folder);
    if (ec || rel.empty() || *rel.begin() == "..") {
        why = fmt::format("'{}' reaches outside the model's folder", uri);
        return false;
    }
    return true;
}

// Answers "no such file" for a refused path, so the parser gets no reason from here; the reason
// reaches load() through ctx.refuse().
bool fileExists(const std::string& path, void* user) {
    auto& ctx = *static_cast<LoadContext*>(user);
    std::string why;
    if (!insideFolder(ctx, path, why)) {
        // tinygltf also looks in the working folder: only a refusal inside ours counts.
        if (path.rfind(ctx.folder.string(), 0) == 0) ctx.refuse(why);
        return false;
    }
    std::error_code ec;
    // A folder of that name, or an error while asking, counts as no file.
    return fs::is_regular_file(path, ec);
}

std::string expandPath(const std::string& path, void*) {
    return path;  // no ~ or $VARIABLE expansion: a model names plain files
}

// Reads a buffer or picture file named by the model. The path is checked again here, so this
// callback does not depend on fileExists() having been called first.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void* user) {
    auto& ctx = *static_cast<LoadContext*>(user);
    std::string why;
    if (!insideFolder(ctx, path, why)) {
        ctx.refuse(why);
        *err = why;
        return false;
    }
    std::error_code ec;
    // The size is compared with the limit before the buffer is allocated, so a huge file costs no
    // memory.
    uintmax_t size = fs::file_size(path, ec);
    if (ec || size > ctx.limits->maxFileBytes) {
        why = ec ? fmt::format("'{}' cannot be read", path)
                 : fmt::format("'{}' is larger than {} bytes", path, ctx.limits->maxFileBytes);
        ctx.refuse(why);
        *err = why;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->resize(size_t(size));
    // An empty file skips the read and succeeds with an empty buffer; whoever uses the bytes has
    // to reject it.
    if (size && !in.read(reinterpret_cast<char*>(out->data()), std::streamsize(size))) {
        *err = "read error";
        return false;
    }
    return true;
}

bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&,
                    void*) {
    *err = "the loader writes nothing";
    // The callback set has a slot for writing; loading has no use for it, so it reports failure.
    return false;
}

// Decodes one picture, after checking where its bytes are and how large it says it is.
bool loadPicture(tg::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    auto& ctx = *static_cast<LoadContext*>(user);
    // Gives the reason twice: to tinygltf through err, and to the context, where load() finds it
    // whatever the parser makes of the failure.
    auto refuse = [&](std::string why) {
        why = fmt::format("picture {}: {}", index, why);
        *err += why + "\n";
        ctx.refuse(std::move(why));
        return false;
    };
    if (image->bufferView >= 0) {
        // tinygltf hands a buffer view's bytes without checking the view against its buffer.
        const auto& view = ctx.model->bufferViews[size_t(image->bufferView)];
        const auto& data = ctx.model->buffers[size_t(view.buffer)].data;
        // Written as a subtraction so that offset plus length cannot overflow; the first half
        // keeps the subtraction from going below zero. With 100 bytes, offset 90 and length 20, 20
        // > 10 refuses the view.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            return refuse(
                fmt::format("buffer view {} runs past the end of its buffer", image->bufferView));
    }
    if (size <= 0) return refuse("has no bytes");
    int w = 0, h = 0;
    // The size is taken before anything is decoded, so a small file claiming enormous dimensions
    // is refused before its pixels are unpacked.
    if (!detail::pictureSize(bytes, size, w, h)) return refuse("is not a PNG or JPEG picture");
    int side = ctx.limits->maxPictureSide;
    if (w <= 0 || h <= 0 || w > side || h > side)
        return refuse(fmt::format("is {} x {} pixels; the most is {} x {}", w, h, side, side));
    std::string why;
    if (!detail::decodePicture(bytes, size, w, h, image->image, why))
        return refuse("cannot be decoded: " + why);
    image->width = w;
    image->height = h;
    // Four components of 8 bits describe the RGBA bytes that convert() later copies into
    // TextureImage::rgba as they are.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    return true;
}

// ---- reading accessors, every offset checked

struct Failure {
    // Thrown by fail() and caught in load() around convert(). The parser callbacks use
    // LoadContext::refuse() instead, so no Failure has to pass through tinygltf's own code.
    std::string why;
};

// Call it only from code running under convert(); load() has no handler around the parsing step.
[[noreturn]] void fail(std::string why) {
    throw Failure{std::move(why)};
}

// Bytes in one component, or 0 for a type not listed; elements() turns such accessors away before
// the size is used.
int componentBytes(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Matrix types give 0, which matches no case in elements(), so they are refused there.
int typeComponents(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        default:
            return 0;
    }
}

// One accessor's elements, checked to lie inside its buffer view and buffer.
struct Elements {
    // Points into a buffer of the parsed tg::Model and owns nothing, so an Elements must not
    // outlive that model. It stays null when count is 0.
    const uint8_t* base = nullptr;
    size_t count = 0, stride = 0;
    int componentType = 0, components = 0;
    bool normalized = false;

    // Neither i nor c is checked here: the caller keeps i below count and c below components.
    // Normalized integers are scaled to the unit range, so an unsigned byte 128 reads as 128 / 255
    // = 0.502.
    float get(size_t i, int c) const {
        const uint8_t* p = base + i * stride + size_t(c) * size_t(componentBytes(componentType));
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied with memcpy because a file's offsets and stride need not leave the value
                // aligned for a float.
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized ? float(*p) / 255.0f : float(*p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? float(v) / 65535.0f : float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                int8_t v;
                std::memcpy(&v, p, 1);
                return normalized ? std::max(float(v) / 127.0f, -1.0f) : float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
            }
            default:
                return 0;
        }
    }
    // Reads one vertex index without going through float, which could not hold large 32-bit values
    // exactly. The default case takes 4 bytes, relying on elements() having let only the three
    // unsigned types through for Use::Index.
    uint32_t index(size_t i) const {
        const uint8_t* p = base + i * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            default: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
        }
    }
};

enum class Use { Position, Normal, TexCoord, Color, Index };

// Checks the chain from accessor to buffer view to buffer once, so that get() and index() can read
// without tests. `what` names the place in error messages. Throws Failure on the first thing
// wrong.
Elements elements(const tg::Model& m, int accessor, Use use, const std::string& what) {
    if (accessor < 0 || size_t(accessor) >= m.accessors.size())
        fail(fmt::format("{} names accessor {}, and there are {}", what, accessor,
                         m.accessors.size()));
    const tg::Accessor& a = m.accessors[size_t(accessor)];
    std::string at = fmt::format("{} (accessor {})", what, accessor);
    // A sparse accessor keeps replacement values elsewhere; reading only its base would give wrong
    // data without a word.
    if (a.sparse.isSparse) fail(at + ": sparse accessors are not supported");
    Elements e;
    e.componentType = a.componentType;
    e.components = typeComponents(a.type);
    e.normalized = a.normalized;
    e.count = a.count;
    bool typeOk = false, isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Integers are accepted for texture coordinates and colours only when normalized; otherwise a
    // byte 255 would read as 255 and not 1.
    bool unorm = a.normalized && (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                  a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    switch (use) {
        case Use::Position:
        case Use::Normal:
            typeOk = e.components == 3 && isFloat;
            break;
        case Use::TexCoord:
            typeOk = e.components == 2 && (isFloat || unorm);
            break;
        case Use::Color:
            typeOk = (e.components == 3 || e.components == 4) && (isFloat || unorm);
            break;
        case Use::Index:
            typeOk = e.components == 1 && !a.normalized &&
                     (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                      a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                      a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
            break;
    }
    if (!typeOk) fail(at + ": this kind of data has the wrong type or component type");
    // An empty accessor needs no buffer view. It returns with a null base, and callers loop up to
    // count, so nothing is read.
    if (e.count == 0) return e;
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size())
        fail(fmt::format("{}: names buffer view {}, and there are {}", at, a.bufferView,
                         m.bufferViews.size()));
    const tg::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size())
        fail(fmt::format("{}: buffer view {} names buffer {}, and there are {}", at, a.bufferView,
                         v.buffer, m.buffers.size()));
    const auto& data = m.buffers[size_t(v.buffer)].data;
    // Same overflow-free form as in loadPicture(): the offset is tested first, then the length
    // against what remains.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        fail(fmt::format("{}: buffer view {} runs past the end of buffer {} ({} bytes)", at,
                         a.bufferView, v.buffer, data.size()));
    size_t elem = size_t(componentBytes(a.componentType)) * size_t(e.components);
    // A stride of 0 means the elements are packed: three floats give 12 bytes. Interleaved data
    // states a larger stride.
    e.stride = v.byteStride ? v.byteStride : elem;
    if (e.stride < elem) fail(at + ": the buffer view's stride is shorter than one element");
    // The last element ends at offset + (count - 1) * stride + elem, inside the view.
    uint64_t limit = v.byteLength;
    // The count is capped first so that a huge one does not wrap the product at ordinary strides.
    // Three packed positions from byte 0 need 0 + 2 * 12 + 12 = 36 bytes, so a view of 36 passes
    // and one of 35 fails.
    if (a.byteOffset > limit || e.count > (uint64_t(1) << 32) ||
        uint64_t(a.byteOffset) + (uint64_t(e.count) - 1) * e.stride + elem > limit)
        fail(fmt::format("{}: {} elements from byte {} run past the end of buffer view {}", at,
                         e.count, a.byteOffset, a.bufferView));
    e.base = data.data() + v.byteOffset + a.byteOffset;
    return e;
}

// Factors are linear in glTF. Fewer than three numbers keep the fallback colour, and fewer than
// four its alpha; alpha is a coverage and is only clamped, not converted.
Color toSrgb(const std::vector<double>& f, Color fallback) {
    Color c = fallback;
    if (f.size() >= 3) {
        c.r = linearToSrgb(float(f[0]));
        c.g = linearToSrgb(float(f[1]));
        c.b = linearToSrgb(float(f[2]));
    }
    if (f.size() >= 4) c.a = std::clamp(float(f[3]), 0.0f, 1.0f);
    return c;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Mirrors X: glTF's right-handed frame into this game's left-handed one (and back).
Vec3 mirror(Vec3 v) {
    return {-v.x, v.y, v.z};
}
// A turn about X looks the same in the mirror, while turns about Y and Z run the other way, so y
// and z change sign: 90 degrees about Y, (w 0.707, y 0.707), becomes (w 0.707, y -0.707).
Quat mirror(const Quat& q) {
    return Quat(q.w, q.x, -q.y, -q.z);
}

// Appends one mesh and one material list to `out` per call, so both stay parallel to the file's
// mesh indices that nodes refer to. `vertices` runs on across calls, which makes the limit hold
// for the whole model and not per mesh.
void readMesh(const tg::Model& m, int index, Model& out, size_t& vertices, const Limits& limits) {
    const tg::Mesh& gm = m.meshes[size_t(index)];
    auto mesh = std::make_shared<Mesh>();
    // GltfModel::awake() recognises an already copied tree by this "name#" prefix, so the two must
    // change together.
    mesh->name = fmt::format("{}#{}", out.name, index);
    std::vector<int> mats;
    std::map<std::array<int, 4>, uint32_t> sharedVertices;
    // Decided for the whole mesh up front: colours are either absent or one per vertex. Were they
    // pushed only for primitives having them, later vertices would get the wrong entries.
    bool anyColors = false;
    for (const auto& p : gm.primitives)
        if (p.attributes.count("COLOR_0")) anyColors = true;
    for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
        const tg::Primitive& p = gm.primitives[pi];
        std::string what = fmt::format("mesh {} primitive {}", index, pi);
        // tinygltf leaves -1 where the mode is not given, and glTF's default is triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
            fail(fmt::format("{}: mode {} is not supported (only triangles)", what, p.mode));
        // -1 is valid and means no material; materialsFor() supplies the default one for it.
        if (p.material < -1 || p.material >= int(m.materials.size()))
            fail(fmt::format("{}: names material {}, and there are {}", what, p.material,
                             m.materials.size()));
        // Returns -2 for an absent attribute, so that an accessor of -1 written in the file stays
        // distinct and is refused by elements().
        auto attr = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -2 : it->second;
        };
        if (attr("POSITION") == -2) fail(what + ": has no POSITION");
        Elements pos = elements(m, attr("POSITION"), Use::Position, what + " POSITION");
        size_t n = pos.count;
        // Primitives reading the same accessors share their vertices.
        std::array<int, 4> key{attr("POSITION"), attr("NORMAL"), attr("TEXCOORD_0"),
                               attr("COLOR_0")};
        auto known = sharedVertices.find(key);
        const bool fresh = known == sharedVertices.end();
        // Shared vertices count once. The limit is tested before any are copied into the mesh.
        if (fresh) vertices += n;
        if (vertices > limits.maxVertices)
            fail(fmt::format("more than {} vertices", limits.maxVertices));
        // The copy loop below reads every attribute with the same i < n, which is only allowed
        // because the counts are equal.
        auto same = [&](const char* name, Use use) {
            Elements e = elements(m, attr(name), use, what + " " + name);
            if (e.count != n)
                fail(fmt::format("{} {}: {} values for {} positions", what, name, e.count, n));
            return e;
        };
        std::optional<Elements> nor, uv, col;
        if (attr("NORMAL") != -2) nor = same("NORMAL", Use::Normal);
        if (attr("TEXCOORD_0") != -2) uv = same("TEXCOORD_0", Use::TexCoord);
        if (attr("COLOR_0") != -2) col = same("COLOR_0", Use::Color);

        std::vector<uint32_t> tris;
        // Only -1 means "not indexed"; lower values go to elements(), which refuses them.
        if (p.indices >= 0 || p.indices < -1) {
            Elements idx = elements(m, p.indices, Use::Index, what + " indices");
            if (idx.count % 3) fail(what + ": the index count is not a multiple of 3");
            tris.reserve(idx.count);
            for (size_t i = 0; i < idx.count; ++i) {
                uint32_t v = idx.index(i);
                // Compared with this primitive's own count before `base` is added, so an index
                // cannot land among another primitive's vertices.
                if (v >= n)
                    fail(fmt::format("{}: index {} is {}, and there are {} vertices", what, i, v,
                                     n));
                tris.push_back(v);
            }
        } else {
            if (n % 3) fail(what + ": the vertex count is not a multiple of 3");
            // Without indices the vertices are taken in order: six of them make triangles (0, 1,
            // 2) and (3, 4, 5).
            for (size_t i = 0; i < n; ++i) tris.push_back(uint32_t(i));
        }

        // Where this primitive's vertices start in the mesh. After a first primitive of 24, a
        // second with other accessors gets base 24, and its index 3 becomes 27; a third using the
        // first one's accessors gets base 0 again.
        uint32_t base = fresh ? uint32_t(mesh->positions.size()) : known->second;
        if (fresh) sharedVertices[key] = base;
        // `fresh` in the condition skips the copy when an earlier primitive has already brought
        // these vertices in.
        for (size_t i = 0; fresh && i < n; ++i) {
            Vec3 v(pos.get(i, 0), pos.get(i, 1), pos.get(i, 2));
            if (!finite(v)) fail(fmt::format("{}: position {} is not a finite number", what, i));
            mesh->positions.push_back(mirror(v));
            // A zero normal marks the vertex for the smoothing pass at the end of this method.
            Vec3 nn(0);
            if (nor) nn = mirror(Vec3(nor->get(i, 0), nor->get(i, 1), nor->get(i, 2)));
            mesh->normals.push_back(nn);
            Vec2 t(0);
            // V is turned over, since glTF measures it from the top of the picture: 0.25 becomes
            // 0.75.
            if (uv) t = Vec2(uv->get(i, 0), 1.0f - uv->get(i, 1));
            // A broken texture coordinate only spoils the picture at that vertex, so it is
            // replaced, while a broken position refuses the model.
            if (!std::isfinite(t.x) || !std::isfinite(t.y)) t = Vec2(0);
            mesh->uvs.push_back(t);
            if (anyColors) {
                // Vertices of a primitive without COLOR_0 get the default Color, which keeps the
                // colour array as long as the positions.
                Color c;
                if (col) {
                    c = {linearToSrgb(col->get(i, 0)), linearToSrgb(col->get(i, 1)),
                         linearToSrgb(col->get(i, 2)),
                         col->components == 4 ? std::clamp(col->get(i, 3), 0.0f, 1.0f) : 1.0f};
                }
                mesh->colors.push_back(c);
            }
        }
        // Mirroring turns the winding round: (a, b, c) becomes (a, c, b).
        std::vector<uint32_t> list;
        list.reserve(tris.size());
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            list.insert(list.end(), {base + tris[i], base + tris[i + 2], base + tris[i + 1]});
        // One submesh per primitive, pushed together with its material: flattened() and the
        // renderers pair them by position.
        mesh->submeshes.push_back(std::move(list));
        mats.push_back(p.material);
    }
    // Missing or zero normals: smooth ones from the faces, weighted by their area.
    std::vector<Vec3> acc(mesh->positions.size(), Vec3(0));
    // Everything from here on works on mirrored positions and turned triangles, so the face
    // normals come out as the mirror image of the file's.
    const auto& P = mesh->positions;
    for (const auto& list : mesh->submeshes)
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            // The cross product's length is twice the triangle's area, which gives the weighting
            // for free: legs of 2 and 3 at a right angle add a vector of length 6. A flat,
            // degenerate triangle adds zero.
            Vec3 f = glm::cross(P[list[i + 1]] - P[list[i]], P[list[i + 2]] - P[list[i]]);
            for (int k = 0; k < 3; ++k) acc[list[i + size_t(k)]] += f;
        }
    for (size_t i = 0; i < P.size(); ++i) {
        Vec3& nn = mesh->normals[i];
        float len = glm::length(nn);
        // Replaces unusable normals only; a vertex with a usable one keeps it, scaled to length 1.
        // A vertex with no face area around it gets straight up, as normalizing zero would give
        // NaN.
        if (!std::isfinite(len) || len < 1e-6f)
            nn = glm::length(acc[i]) > 1e-12f ? glm::normalize(acc[i]) : Vec3(0, 1, 0);
        else
            nn /= len;
    }
    mesh->recalculateBounds();
    out.meshes.push_back(std::move(mesh));
    out.meshMaterials.push_back(std::move(mats));
}

// A matrix is taken in preference to separate translation, rotation and scale. Parts the file
// leaves out keep the values `n` came with. Mirroring is done once at the end, for both forms.
void readNode(const tg::Node& gn, Node& n, const std::string& what) {
    n.name = gn.name;
    // The matrix is split into position, rotation and scale, the only form Node holds, so any
    // shear in it is lost.
    if (gn.matrix.size() == 16) {
        Mat4 mm;
        // Both glTF and glm store columns first, so number 12 lands in mm[3][0], the X of the
        // translation.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) mm[c][r] = float(gn.matrix[size_t(c * 4 + r)]);
        Vec3 t(mm[3]);
        Vec3 cols[3] = {Vec3(mm[0]), Vec3(mm[1]), Vec3(mm[2])};
        Vec3 s(glm::length(cols[0]), glm::length(cols[1]), glm::length(cols[2]));
        // Column lengths are positive and would lose a reflection, leaving axes that no quaternion
        // can express. For a matrix with diagonal (-2, 1, 1) the lengths are (2, 1, 1) and the
        // determinant -2, so s.x becomes -2, and dividing by it leaves the identity rotation.
        if (glm::determinant(glm::mat3(mm)) < 0) s.x = -s.x;
        Quat q(1, 0, 0, 0);
        // A scale of zero on some axis leaves no direction to recover, so the rotation stays the
        // identity and the division by zero is avoided.
        if (std::abs(s.x) > 1e-12f && std::abs(s.y) > 1e-12f && std::abs(s.z) > 1e-12f)
            q = glm::normalize(
                glm::quat_cast(glm::mat3(cols[0] / s.x, cols[1] / s.y, cols[2] / s.z)));
        n.position = t;
        n.rotation = q;
        n.scale = s;
    } else if (!gn.matrix.empty()) {
        fail(what + ": a matrix has 16 numbers");
    } else {
        if (gn.translation.size() == 3)
            n.position =
                Vec3(float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2]));
        else if (!gn.translation.empty())
            fail(what + ": translation has 3 numbers");
        if (gn.rotation.size() == 4) {
            // glTF writes x, y, z, w, while this constructor takes w first.
            Quat q(float(gn.rotation[3]), float(gn.rotation[0]), float(gn.rotation[1]),
                   float(gn.rotation[2]));
            float len = glm::length(q);
            if (!std::isfinite(len) || len < 1e-6f) fail(what + ": rotation is not a rotation");
            // Slightly off lengths from rounding are corrected; only a near-zero or non-finite one
            // is refused above.
            n.rotation = q / len;
        } else if (!gn.rotation.empty()) {
            fail(what + ": rotation has 4 numbers");
        }
        if (gn.scale.size() == 3)
            n.scale = Vec3(float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2]));
        else if (!gn.scale.empty())
            fail(what + ": scale has 3 numbers");
    }
    // Tested after the conversion to float, so a double too large for a float is caught as
    // infinity too.
    if (!finite(n.position) || !finite(n.scale) || !std::isfinite(n.rotation.w) ||
        !finite(Vec3(n.rotation.x, n.rotation.y, n.rotation.z)))
        fail(what + ": its transform is not finite");
    // Scale needs no mirroring: stretching along the axes is the same on both sides of the mirror.
    n.position = mirror(n.position);
    n.rotation = mirror(n.rotation);
}

// Fills `out`, whose name and file must be set already, as meshes and materials are named from
// them. A Failure leaves it half filled, and load() then drops it.
void convert(const tg::Model& m, Model& out, const Limits& limits) {
    // Pictures (decoded and size-checked already).
    for (size_t i = 0; i < m.images.size(); ++i) {
        const tg::Image& im = m.images[i];
        // The parser can finish without having got a picture's pixels, so each one is checked
        // here.
        if (im.image.empty()) fail(fmt::format("picture {} ('{}') could not be read", i, im.uri));
        auto pic = std::make_shared<TextureImage>();
        pic->width = im.width;
        pic->height = im.height;
        pic->rgba = im.image;
        out.pictures.push_back(std::move(pic));
    }
    // Materials.
    for (size_t i = 0; i < m.materials.size(); ++i) {
        const tg::Material& gm = m.materials[i];
        auto mat = std::make_shared<Material>();
        // A material without a name uses its index, as in "cars/van.glb#0".
        mat->name = fmt::format("{}#{}", out.name, gm.name.empty() ? std::to_string(i) : gm.name);
        mat->color = toSrgb(gm.pbrMetallicRoughness.baseColorFactor, Color{});
        Color emissive = toSrgb(gm.emissiveFactor, Color{0, 0, 0, 1});
        // Tested before emission, so a material marked unlit keeps its base colour even if it also
        // has an emissive one.
        if (gm.extensions.count("KHR_materials_unlit")) {
            mat->kind = MaterialKind::Unlit;
        } else if (std::max({emissive.r, emissive.g, emissive.b}) > 0.0f) {
            mat->kind = MaterialKind::Unlit;  // a lamp: it shows its own colour, not the light's
            // Only the colour is replaced; the alpha still comes from the base colour.
            mat->color = {emissive.r, emissive.g, emissive.b, mat->color.a};
        }
        // Tested last, so BLEND takes the place of an unlit kind chosen above, while the colour
        // set there stays.
        if (gm.alphaMode == "BLEND") mat->kind = MaterialKind::Transparent;
        int tex = gm.pbrMetallicRoughness.baseColorTexture.index;
        if (tex >= 0) {
            if (size_t(tex) >= m.textures.size())
                fail(fmt::format("material {} names texture {}, and there are {}", i, tex,
                                 m.textures.size()));
            // A texture is one step away from its picture. `source` stays negative when the file
            // names none, and that is refused.
            int src = m.textures[size_t(tex)].source;
            if (src < 0 || size_t(src) >= out.pictures.size())
                fail(fmt::format("texture {} names picture {}, and there are {}", tex, src,
                                 out.pictures.size()));
            // Materials using the same picture share one TextureImage.
            mat->image = out.pictures[size_t(src)];
            const std::string& uri = m.images[size_t(src)].uri;
            // A picture file beside the model is drawn from its file as any material's is.
            if (!uri.empty() && uri.rfind("data:", 0) != 0)
                mat->texture = (out.file.parent_path() / uri).lexically_normal().string();
        }
        out.materials.push_back(std::move(mat));
    }
    // Stands in wherever a primitive names no material.
    out.defaultMaterial = std::make_shared<Material>();
    out.defaultMaterial->name = out.name + "#default";
    // Meshes.
    size_t vertices = 0;
    for (size_t i = 0; i < m.meshes.size(); ++i) readMesh(m, int(i), out, vertices, limits);
    // Nodes: indices in range, each under one parent at most, no cycles, bounded depth.
    if (m.nodes.size() > limits.maxNodes)
        fail(fmt::format("{} nodes; the most is {}", m.nodes.size(), limits.maxNodes));
    // -1 means no parent seen yet. The loop must finish before roots are chosen, because a later
    // node may still claim an earlier one as its child.
    std::vector<int> parent(m.nodes.size(), -1);
    out.nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const tg::Node& gn = m.nodes[i];
        std::string what = fmt::format("node {}", i);
        readNode(gn, out.nodes[i], what);
        if (gn.mesh < -1 || gn.mesh >= int(m.meshes.size()))
            fail(fmt::format("{} names mesh {}, and there are {}", what, gn.mesh, m.meshes.size()));
        out.nodes[i].mesh = gn.mesh;
        for (int c : gn.children) {
            if (c < 0 || size_t(c) >= m.nodes.size())
                fail(fmt::format("{} names child {}, and there are {} nodes", what, c,
                                 m.nodes.size()));
            // With one parent at most and roots without any, a cycle cannot be reached from a
            // root, so the walks over the tree come to an end.
            if (size_t(c) == i || parent[size_t(c)] != -1)
                fail(fmt::format("node {} is under more than one parent", c));
            parent[size_t(c)] = int(i);
            out.nodes[i].children.push_back(c);
        }
    }
    if (!m.scenes.empty()) {
        // A file that has scenes but names no default uses the first.
        int s = m.defaultScene >= 0 ? m.defaultScene : 0;
        if (size_t(s) >= m.scenes.size())
            fail(fmt::format("the default scene is {}, and there are {}", s, m.scenes.size()));
        for (int r : m.scenes[size_t(s)].nodes) {
            if (r < 0 || size_t(r) >= m.nodes.size())
                fail(fmt::format("scene {} names node {}, and there are {}", s, r, m.nodes.size()));
            if (parent[size_t(r)] != -1)
                fail(fmt::format("scene {} lists node {}, which is another node's child", s, r));
            out.roots.push_back(r);
        }
    } else {
        // Without scenes, each node that has no parent is a root.
        for (size_t i = 0; i < m.nodes.size(); ++i)
            if (parent[i] == -1) out.roots.push_back(int(i));
    }
    // Every node reached from the roots once, and no deeper than the limit.
    std::vector<char> seen(m.nodes.size(), 0);
    std::vector<std::pair<int, int>> stack;
    // Roots have depth 1, so with a limit of 2 a root's children pass and its grandchildren are
    // refused.
    for (int r : out.roots) stack.push_back({r, 1});
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        // Since parents are unique by now, this catches a scene that lists the same root twice.
        if (seen[size_t(n)]) fail(fmt::format("node {} is reached twice", n));
        seen[size_t(n)] = 1;
        if (depth > limits.maxDepth)
            fail(fmt::format("the node tree is deeper than {}", limits.maxDepth));
        for (int c : out.nodes[size_t(n)].children) stack.push_back({c, depth + 1});
    }
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Keeps one loaded model per name for each world, so placing the same model again shares its
// meshes, materials and pictures.
class ModelCache : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kCache;
    explicit ModelCache(World& w) : world_(w) {}
    ModelPtr get(const std::string& name) {
        auto it = models_.find(name);
        if (it != models_.end()) return it->second;
        ModelPtr m = loadNamed(name);
        // A null result is stored as well: a bad model is read and logged once, and later requests
        // get null at once.
        models_[name] = m;
        return m;
    }

  private:
    // The name comes from scene data, so it is checked as text before it is joined to the models
    // folder.
    ModelPtr loadNamed(const std::string& name) {
        fs::path rel(name);
        // isModelName() ignores what follows '#', so "van.glb#0" would pass it; that form names a
        // mesh within a model and not a file.
        if (!isModelName(name) || rel.is_absolute() || name.find('#') != std::string::npos) {
            log::error("model '{}': not a .glb or .gltf file under assets/models/", name);
            return nullptr;
        }
        // Compares whole path parts, so a name such as "a..b.glb" is still allowed.
        for (const auto& part : rel)
            if (part == "..") {
                log::error("model '{}': not a .glb or .gltf file under assets/models/", name);
                return nullptr;
            }
        std::string error;
        // Passes the full relative name, so meshes are called "cars/van.glb#0" and models of the
        // same file name in different folders stay apart.
        ModelPtr m = load(world_.assets() / "models" / rel, error, Limits{}, name);
        if (!m) log::error("{}; nothing is drawn for it", error);
        return m;
    }
    World& world_;
    std::map<std::string, ModelPtr, std::less<>> models_;
};

}  // namespace

// The standard sRGB curve on a clamped input: 0.5 gives about 0.214, and linearToSrgb() takes that
// back to 0.5.
float srgbToLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float c) {
    // Must come before the clamp, which lets NaN through. Infinity also gives 0 and not 1.
    if (!std::isfinite(c)) return 0;
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Accepts a model's file name with or without a "#part" behind it: "cars/van.glb#2" is judged by
// "cars/van.glb". The ending is case-sensitive.
bool isModelName(std::string_view name) {
    std::string_view file = name.substr(0, name.find('#'));
    return endsWith(file, ".glb") || endsWith(file, ".gltf");
}

std::vector<MaterialPtr> Model::materialsFor(int mesh) const {
    std::vector<MaterialPtr> out;
    // An index out of range, including a node's -1 for no mesh, gives an empty list.
    if (mesh < 0 || size_t(mesh) >= meshMaterials.size()) return out;
    for (int i : meshMaterials[size_t(mesh)])
        out.push_back(i >= 0 ? materials[size_t(i)] : defaultMaterial);
    return out;
}

// Bakes the node tree into one mesh with a submesh per material, in the order of `materials`, plus
// a last one for triangles without a material. A mesh used by two nodes is copied twice, once
// under each transform.
MeshPtr Model::flattened() const {
    auto out = std::make_shared<Mesh>();
    out->name = name;
    out->submeshes.resize(materials.size() + 1);
    bool colors = false;
    for (const auto& m : meshes)
        if (!m->colors.empty()) colors = true;
    // Each entry carries its parent's full matrix, so a node's own is one multiplication away and
    // no recursion is needed.
    std::vector<std::pair<int, Mat4>> stack;
    for (int r : roots) stack.push_back({r, Mat4(1)});
    while (!stack.empty()) {
        auto [n, parentM] = stack.back();
        stack.pop_back();
        const Node& node = nodes[size_t(n)];
        Mat4 m = parentM * math::trs(node.position, node.rotation, node.scale);
        for (int c : node.children) stack.push_back({c, m});
        if (node.mesh < 0) continue;
        const Mesh& src = *meshes[size_t(node.mesh)];
        // Normals need the inverse transpose to stay at right angles under uneven scale: with
        // scale (2, 1, 1), (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        // A negative scale on one or three axes turns triangles inside out; swapping two corners
        // below turns them back.
        bool mirrored = glm::determinant(glm::mat3(m)) < 0;
        uint32_t base = uint32_t(out->positions.size());
        for (size_t i = 0; i < src.positions.size(); ++i) {
            out->positions.push_back(Vec3(m * Vec4(src.positions[i], 1)));
            Vec3 v = nm * src.normals[i];
            out->normals.push_back(glm::length(v) > 1e-12f ? glm::normalize(v) : Vec3(0, 1, 0));
            out->uvs.push_back(src.uvs[i]);
            // Once one mesh has colours, the others add default ones, so that the array matches
            // the positions.
            if (colors) out->colors.push_back(src.colors.empty() ? Color{} : src.colors[i]);
        }
        for (size_t s = 0; s < src.submeshes.size(); ++s) {
            int mat = meshMaterials[size_t(node.mesh)][s];
            auto& list = out->submeshes[mat >= 0 ? size_t(mat) : materials.size()];
            const auto& in = src.submeshes[s];
            for (size_t i = 0; i + 2 < in.size(); i += 3) {
                uint32_t a = base + in[i], b = base + in[i + 1], c = base + in[i + 2];
                if (mirrored) std::swap(b, c);
                list.insert(list.end(), {a, b, c});
            }
        }
    }
    // Only the extra last submesh may go. An empty one in the middle has to stay, or later
    // submeshes would no longer match their material index.
    if (out->submeshes.back().empty()) out->submeshes.pop_back();
    out->recalculateBounds();
    return out;
}

// Returns null with `error` set when the file is refused. An empty `name` falls back to the file's
// own name.
ModelPtr load(const fs::path& file, std::string& error, const Limits& limits, std::string name) {
    std::string label = file.string();
    auto refuse = [&](const std::string& why) {
        error = fmt::format("glTF model {}: {}", label, why);
        return nullptr;
    };
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return refuse("no such file");
    uintmax_t size = fs::file_size(file, ec);
    if (ec) return refuse("cannot be read");
    // Checked before the bytes are allocated; files named by the model meet the same limit in
    // readWholeFile().
    if (size > limits.maxFileBytes)
        return refuse(fmt::format("{} bytes is larger than the {} a model may have", size,
                                  limits.maxFileBytes));
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    {
        std::ifstream in(file, std::ios::binary);
        if (size && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
            return refuse("cannot be read");
    }
    if (bytes.empty()) return refuse("the file is empty");

    LoadContext ctx;
    // The callbacks hold pointers to this local context, which lives until the parsing calls below
    // are done.
    ctx.folder = fs::absolute(file, ec).parent_path();
    ctx.limits = &limits;
    tg::Model gm;
    ctx.model = &gm;
    tg::TinyGLTF parser;
    // Both hooks must be set before parsing: the pictures are decoded during the parse and not
    // afterwards.
    parser.SetFsCallbacks({&fileExists, &expandPath, &readWholeFile, &writeWholeFile, &ctx});
    parser.SetImageLoader(&loadPicture, &ctx);
    std::string err, warn;
    bool ok = false;
    // The first four bytes decide between binary and JSON, whatever the file's ending says.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    if (binary)
        ok = parser.LoadBinaryFromMemory(&gm, &err, &warn, bytes.data(), unsigned(bytes.size()),
                                         ctx.folder.string());
    else
        ok = parser.LoadASCIIFromString(&gm, &err, &warn,
                                        reinterpret_cast<const char*>(bytes.data()),
                                        unsigned(bytes.size()), ctx.folder.string());
    // Looked at before `ok`, so a callback's refusal stands even if the parser carried on and
    // succeeded, and its plainer text wins over the parser's.
    if (!ctx.refused.empty()) return refuse(ctx.refused);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // Parser messages may span lines; joined with semicolons they fit one log entry.
        for (char& c : err)
            if (c == '\n') c = ';';
        return refuse(err.empty() ? "not a glTF 2.0 file" : err);
    }
    // Only extensions the file declares as required refuse it; ones merely used are optional by
    // glTF's rules, and the model loads without them.
    for (const std::string& ext : gm.extensionsRequired)
        if (ext != "KHR_materials_unlit")
            return refuse(fmt::format("needs the extension {}, which is not supported", ext));
    auto model = std::make_shared<Model>();
    // Set before convert(), which builds mesh and material names from it and resolves picture
    // files beside `file`.
    model->name = name.empty() ? file.filename().string() : std::move(name);
    model->file = file;
    try {
        convert(gm, *model, limits);
    } catch (const Failure& f) {
        return refuse(f.why);
    }
    if (!warn.empty()) log::debug("glTF model {}: {}", label, warn);
    return model;
}

// Null for a model that could not be loaded, so callers must test the result.
ModelPtr find(World& world, const std::string& name) {
    return world.system<ModelCache>().get(name);
}

// Creates an object per node reached from the roots, under `parent`, and returns those made for
// the roots. It relies on the checks in convert() and tests no index itself.
std::vector<GameObject*> instantiate(World& world, const Model& model, GameObject* parent) {
    std::vector<GameObject*> roots;
    std::vector<std::pair<int, GameObject*>> stack;
    // Pushed in reverse because the stack hands out the last entry first: roots 4 and 7 are pushed
    // as 7, 4 and created as 4, 7. Children below are treated alike, so siblings keep the file's
    // order.
    for (auto it = model.roots.rbegin(); it != model.roots.rend(); ++it)
        stack.push_back({*it, parent});
    while (!stack.empty()) {
        auto [n, under] = stack.back();
        stack.pop_back();
        const Node& node = model.nodes[size_t(n)];
        GameObject* o =
            world.createObject(node.name.empty() ? fmt::format("Node{}", n) : node.name, under);
        o->transform().setLocalPosition(node.position);
        o->transform().setLocalRotation(node.rotation);
        o->transform().setLocalScale(node.scale);
        if (node.mesh >= 0) {
            auto* r = o->addComponent<MeshRenderer>();
            // The renderer shares the model's mesh and materials, so a change to either shows in
            // the other placed copies.
            r->setMesh(model.meshes[size_t(node.mesh)]);
            r->setSharedMaterials(model.materialsFor(node.mesh));
        }
        // Deeper nodes hang under a newly made object, which differs from `parent`, so this picks
        // out the roots, also when `parent` is null.
        if (under == parent) roots.push_back(o);
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            stack.push_back({*it, o});
    }
    return roots;
}

}  // namespace engine::gltf
