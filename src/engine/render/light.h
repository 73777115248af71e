#pragma once
// A light source. Directional lights shine along the object's forward axis from infinitely far;
// point lights reach `range` metres from the object; spot lights also narrow to a cone of
// `spotAngle` degrees (full angle) around forward. `shadows` asks for shadow maps, which the
// quality level may switch off.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/registry/registry.h"
#include "engine/render/named_enum.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
template <>
struct EnumNames<LightType> {
    static constexpr std::pair<LightType, const char*> list[] = {
        {LightType::Directional, "directional"},
        {LightType::Point, "point"},
        {LightType::Spot, "spot"}};
};
template <>
struct FieldCodec<LightType> : NamedEnumCodec<LightType> {};

enum class LightShadows { None, Hard, Soft };
template <>
struct EnumNames<LightShadows> {
    static constexpr std::pair<LightShadows, const char*> list[] = {
        {LightShadows::None, "none"}, {LightShadows::Hard, "hard"}, {LightShadows::Soft, "soft"}};
};
template <>
struct FieldCodec<LightShadows> : NamedEnumCodec<LightShadows> {};

class Light : public Component {
public:
    // "lightType" in scene files, where "type" names the component.
    LightType type = LightType::Directional;
    Color color;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;

    // The direction the light travels (the object's forward axis).
    Vec3 direction() const;

    static void describe(TypeBuilder<Light>& t);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
