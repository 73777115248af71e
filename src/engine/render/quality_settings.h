#pragma once
// Quality levels from assets/quality.json, lowest first:
//
//   {"default": "High",
//    "levels": [{"name": "Low", "shadows": false, "antiAliasing": 0, ...},
//               {"name": "High", "shadows": true, "shadowDistance": 60, "antiAliasing": 4, ...}]}
//
// The current level applies to every camera and light: the renderer reads current() each frame.
// A missing or malformed file is logged and leaves one level, "Default", with the values below.
// The level lasts as long as the world. On the desktop the player's choice is kept in the
// settings store under "Quality" (a level's name): see choose().
#include "engine/scene/world.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name = "Default";
    bool shadows = true;
    float shadowDistance = 50.0f;
    int shadowResolution = 1024;  // pixels per side of the shadow map
    // How a pixel reads the shadow map: 0 one texel (hard edges), 1 one bilinear comparison,
    // 2 four of them (soft edges).
    int shadowFilter = 1;
    int antiAliasing = 0;     // MSAA samples: 0, 2, 4 or 8
    int pixelLightCount = 2;  // lights shaded per pixel; the rest per vertex
    // Kept off on software renderers, where it stalls for seconds at a time.
    bool anisotropicFiltering = false;
    bool vSync = true;
    float renderScale = 1.0f;  // of the window's pixels, 0.25..1
    // Dynamic resolution: when frames fall behind the display, the 3D scene is drawn smaller,
    // down to this share of the window's pixels (renderScale..0.25); the UI stays at full size.
    // Equal to renderScale (the default): a fixed size.
    float minRenderScale = -1;  // -1: renderScale
    // How the lit meshes are shaded: "auto" cheaply on a software renderer and fully on a
    // graphics card, "cheap" always (per-vertex light for all but the nearest lights, one program),
    // "full" never.
    enum class Shading { Auto, Cheap, Full };
    Shading shading = Shading::Auto;
    float viewDistance = 0;  // metres a camera sees at most; 0: its own far plane
};

class SettingsStore;

class QualitySettings : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kQuality;
    explicit QualitySettings(World& world);

    const std::vector<QualityLevel>& levels() const { return levels_; }
    std::vector<std::string> names() const;
    int level() const { return current_; }
    const QualityLevel& current() const { return levels_[size_t(current_)]; }
    // Out-of-range levels and unknown names are logged and change nothing.
    void setLevel(int index);
    bool setLevel(const std::string& name);
    int indexOf(const std::string& name) const;  // -1 when there is none

    // The settings-store key of the desktop player's choice.
    static constexpr const char* kPrefKey = "Quality";
    // The desktop's start: `option` (a name from the command line) when given and known, and then
    // kept in `prefs`; else the name kept in `prefs`; else the lowest level on a software
    // renderer and the highest on a graphics card. An unknown name is logged and skipped; a
    // stored one is left in the store as it was.
    void choose(SettingsStore& prefs, const std::optional<std::string>& option,
                bool softwareRenderer);

  private:
    void load(const std::filesystem::path& file);
    std::vector<QualityLevel> levels_;
    int current_ = 0;
};

}  // namespace engine
