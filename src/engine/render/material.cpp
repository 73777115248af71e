#include "engine/render/material.h"

#include "engine/base/log.h"
#include "engine/gltf/gltf_model.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"

#include <cmath>
#include <map>

namespace engine {

namespace {

class MaterialCache : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kCache;
    explicit MaterialCache(World& w) : world_(w) {}
    MaterialPtr get(const std::string& name) {
        auto it = materials_.find(name);
        if (it != materials_.end()) return it->second;
        MaterialPtr m = load(name);
        // Failures are kept too: a bad name is loaded once, and later requests share the same
        // magenta material without trying the file again.
        materials_[name] = m;
        return m;
    }

private:
    MaterialPtr load(const std::string& name) {
        if (gltf::isModelName(name)) return fromGltf(name);
        std::filesystem::path file = world_.assets() / "materials" / (name + ".json");
        // The name must stay below assets/materials/: ".." would climb out, and a leading '/'
        // would make the path operator drop the base directory. This runs before the file is
        // opened.
        if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
            log::warn("material '{}': not a name under assets/materials/; it shows magenta", name);
            return missing(name);
        }
        std::string err;
        auto doc = SceneBuilder::parseFile(file, err);
        if (!doc) {
            log::error("material '{}': {}; it shows magenta", name, err);
            return missing(name);
        }
        return Material::parse(name, *doc, file.string());
    }
    // "car.glb#Paint" or "car.glb#0": a material of a glTF model, shared with its renderers.
    MaterialPtr fromGltf(const std::string& name) {
        size_t hash = name.find('#');
        if (hash == std::string::npos) {
            log::error("material '{}': name one of the model's materials, as '{}#0'", name, name);
            return missing(name);
        }
        gltf::ModelPtr model = gltf::find(world_, name.substr(0, hash));
        if (!model) return missing(name);
        for (const auto& m : model->materials)
            if (m->name == name) return m;
        std::string part = name.substr(hash + 1);
        // Accepts digits only, and at most five of them, so std::stoi can neither throw nor
        // overflow. "#12" picks index 12 if the model has that many materials.
        if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos &&
            part.size() < 6 && size_t(std::stoi(part)) < model->materials.size())
            return model->materials[size_t(std::stoi(part))];
        log::error("material '{}': the model has no such material; it shows magenta", name);
        return missing(name);
    }
    // Unlit, so the magenta shows whatever the lights do, and named as asked, so writing it back
    // to a scene keeps the original name.
    static MaterialPtr missing(const std::string& name) {
        auto m = std::make_shared<Material>();
        m->name = name;
        m->kind = MaterialKind::Unlit;
        m->color = {1, 0, 1, 1};
        return m;
    }
    World& world_;
    std::map<std::string, MaterialPtr, std::less<>> materials_;
};

// Reports into the log under the material file's name.
class LogContext : public NullFieldContext {
public:
    LogContext(std::string where) : where_(std::move(where)) {}
    void error(const std::string& m) override { log::error("{}: {}", where_, m); }

private:
    std::string where_;
};

}  // namespace

MaterialPtr Material::instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    // A copy of a copy keeps its name, so "Paint (Instance)" does not gain a second suffix. The
    // copy is not entered in the cache, so find() goes on returning the shared one.
    if (!instance_) copy->name = name + " (Instance)";
    copy->instance_ = true;
    return copy;
}

MaterialPtr Material::find(World& world, const std::string& name) {
    return world.system<MaterialCache>().get(name);
}

MaterialPtr Material::parse(std::string name, const nlohmann::json& doc, const std::string& where) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    if (!doc.is_object()) {
        // Here the result is a plain default material, lit and not magenta, because the file
        // itself was readable JSON.
        log::error("{}: a material is a JSON object", where);
        return m;
    }
    // Every key is optional; a bad value is reported and keeps its default.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        // Built anew for each key, so a bad tiling in road.json is logged as "<path>/road.json:
        // tiling: <message>".
        LogContext ctx(where + ": " + k);
        if (k == "kind")
            FieldCodec<MaterialKind>::fromJson(v, m->kind, ctx);
        else if (k == "color")
            FieldCodec<Color>::fromJson(v, m->color, ctx);
        else if (k == "texture")
            FieldCodec<std::string>::fromJson(v, m->texture, ctx);
        else if (k == "lightMap")
            FieldCodec<std::string>::fromJson(v, m->lightMap, ctx);
        else if (k == "tiling")
            FieldCodec<Vec2>::fromJson(v, m->tiling, ctx);
        else if (k == "offset")
            FieldCodec<Vec2>::fromJson(v, m->offset, ctx);
        else if (k == "enableInstancing")
            FieldCodec<bool>::fromJson(v, m->enableInstancing, ctx);
        else if (k == "skyTop")
            FieldCodec<Color>::fromJson(v, m->skyTop, ctx);
        else if (k == "skyHorizon")
            FieldCodec<Color>::fromJson(v, m->skyHorizon, ctx);
        else if (k == "skyBottom")
            FieldCodec<Color>::fromJson(v, m->skyBottom, ctx);
        else if (k == "skyExponent")
            FieldCodec<float>::fromJson(v, m->skyExponent, ctx);
        else
            log::warn("{}: unknown key '{}' ignored", where, k);
    }
    return m;
}

bool FieldCodec<MaterialPtr>::fromJson(const nlohmann::json& j, MaterialPtr& out,
                                       FieldContext& ctx) {
    // Null clears the field and counts as success. The error returns below leave `out` as it was.
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string())
        return ctx.error("expected a material name, found " + jsonTypeName(j)), false;
    // The context's own world comes first; the current world serves contexts that have none.
    World* w = ctx.world() ? ctx.world() : World::current();
    if (!w) return ctx.error("materials can only be set inside a running world"), false;
    // A name that cannot be loaded still succeeds here, since find() logs it and returns the
    // magenta material.
    out = Material::find(*w, j.get<std::string>());
    return true;
}

}  // namespace engine
