#pragma once
// Flashes two groups of lamps, red and blue, in a fixed pattern of twelve steps of 1/`time`
// seconds each: red, dark, red, dark, blue, dark, blue, dark, then four steps dark. The lamps' own
// glowing meshes (RedGlows, BlueGlows) switch with their lights. While active it keeps the audio
// source on its own object enabled; set to Inactive it silences it and darkens every lamp.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/named_enum.h"

#include <vector>

enum class LightsMode { Active = 1, Inactive = 2 };
template <>
struct engine::EnumNames<LightsMode> {
    static constexpr std::pair<LightsMode, const char*> list[] = {{LightsMode::Active, "Active"},
                                                                  {LightsMode::Inactive, "Inactive"}};
};
template <>
struct engine::FieldCodec<LightsMode> : engine::NamedEnumCodec<LightsMode> {};

class PoliceLights : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Light>> RedLights;
    std::vector<engine::Ref<engine::Light>> BlueLights;
    std::vector<engine::Ref<engine::MeshRenderer>> RedGlows;
    std::vector<engine::Ref<engine::MeshRenderer>> BlueGlows;
    float time = 20;
    float timer = 0;
    int lightNum = 0;
    LightsMode lightsMode = LightsMode::Active;

    static constexpr int kSteps = 12;

    void update() override;
    static void describe(engine::TypeBuilder<PoliceLights>& t);

  private:
    void setRed(bool on);
    void setBlue(bool on);
};
