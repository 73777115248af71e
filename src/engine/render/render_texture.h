#pragma once
// A picture a camera renders into: the name a Camera's `targetTexture` gives it. Scene fields
// hold the name ("minimap"), or null for none; sprite() is what UI images and the overlay draw.
#include "engine/registry/field_codec.h"
#include "engine/ui/sprite.h"

#include <string>

namespace engine {

struct RenderTexture {
    std::string name;
    Sprite sprite() const { return Sprite::renderTarget(name); }
    explicit operator bool() const { return !name.empty(); }
};

template <>
struct FieldCodec<RenderTexture> : PlainCodec<RenderTexture> {
    static nlohmann::json toJson(const RenderTexture& t) {
        return t.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(t.name);
    }
    static bool fromJson(const nlohmann::json& j, RenderTexture& out, FieldContext& ctx) {
        if (j.is_null()) return out = {}, true;
        if (!j.is_string())
            return ctx.error("expected the name of a camera's target texture, found " +
                             jsonTypeName(j)),
                   false;
        out.name = j.get<std::string>();
        return true;
    }
};

}  // namespace engine
