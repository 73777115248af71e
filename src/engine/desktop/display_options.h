#pragma once
// The player's display options, kept in the settings store and read where they act: vertical
// sync and the frame cap by the windowed player, the frame-rate readout by the HUD, the on-screen
// controls by the level's touch controls.
//
//   "VSync"             int   1 on (the default), 0 off
//   "FrameCap"          string "30", "60", "120", "display" (the default: the display's refresh
//                       rate) or "unlimited"
//   "ShowFrameRate"     int   1 shows the frame-rate readout, 0 (the default) hides it
//   "OnScreenControls"  string "Auto" (the default), "Always" or "Never"
//
// A stored value of the wrong type or out of the list is logged once and read as the default; it
// stays in the store as it was until the player picks a value.
#include "engine/scene/world.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class FrameCap { Fps30, Fps60, Fps120, Display, Unlimited };

class DisplayOptions : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kDisplay;
    static constexpr const char* kVSyncKey = "VSync";
    static constexpr const char* kFrameCapKey = "FrameCap";
    static constexpr const char* kShowFrameRateKey = "ShowFrameRate";
    static constexpr const char* kOnScreenControlsKey = "OnScreenControls";

    // In the order the settings dialog steps through them.
    static constexpr std::array<FrameCap, 5> kCaps{
        FrameCap::Fps30, FrameCap::Fps60, FrameCap::Fps120, FrameCap::Display, FrameCap::Unlimited};
    static constexpr std::array<const char*, 3> kOnScreenChoices{"Auto", "Always", "Never"};

    explicit DisplayOptions(World& world) : world_(world) {}

    bool vsync() const;
    FrameCap frameCap() const;
    bool showFrameRate() const;
    // One of kOnScreenChoices.
    std::string onScreenControls() const;

    void setVSync(bool on);
    void setFrameCap(FrameCap cap);
    void setShowFrameRate(bool on);
    // False (logged, nothing stored) for a value outside kOnScreenChoices.
    bool setOnScreenControls(std::string_view value);

    // The stored spelling of a cap, and back (nullopt for anything else).
    static const char* capName(FrameCap cap);
    static std::optional<FrameCap> parseCap(std::string_view name);
    // The frames per second a played game is held to: the cap (the display's refresh rate for
    // Display), no more than the display's refresh rate while vertical sync is on, and 0 for no
    // limit (Unlimited without vertical sync).
    static int heldRate(FrameCap cap, bool vsync, int displayRate);

    // What the window reports: its display's refresh rate (0 headless, where no window runs).
    void reportDisplayRate(int hz) { displayRate_ = hz; }
    int displayRate() const { return displayRate_; }

  private:
    // Logs a damaged stored value once per key and value.
    void damaged(const char* key, const std::string& found, const char* fallback) const;

    World& world_;
    int displayRate_ = 0;
    mutable std::array<std::string, 4> warned_;
};

}  // namespace engine
