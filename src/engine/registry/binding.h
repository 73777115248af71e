#pragma once
// A call bound in scene data: a button's click, an event hook. In a scene file:
//   {"target": {"ref": "hud"}, "component": "GameplayScript", "op": "GearButtonClicked", "arg": 1}
#include "engine/registry/field_codec.h"
#include "engine/registry/value.h"

#include <string>

namespace engine {

struct OpBinding {
    Ref<GameObject> target;
    std::string component;
    std::string op;
    Value arg;

    // Calls the operation on the first component of that type on the target. False (logged) when
    // the target is gone or has no such component.
    bool invoke() const;
    bool calls(std::string_view typeName, std::string_view opName) const {
        return component == typeName && op == opName;
    }
};

template <>
struct FieldCodec<OpBinding> {
    static constexpr bool kIsArray = false;
    static constexpr bool kIsReference = true;
    static nlohmann::json toJson(const OpBinding& b);
    static bool fromJson(const nlohmann::json& j, OpBinding& out, FieldContext& ctx);
    static void copy(const OpBinding& src, OpBinding& dst, const RefRemap& m);
    static GameObject* target(const OpBinding& b, int) { return b.target.get(); }
};

}  // namespace engine
