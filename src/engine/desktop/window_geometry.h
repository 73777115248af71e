#pragma once
// The window's size, place and fullscreen switch, kept in the settings store between sessions so
// the game opens where the player left it. Stored values are checked before use: a size outside
// what a window can be falls back to the default, and a place no connected display shows any
// more (a monitor unplugged since) falls back to centred.
#include <optional>
#include <vector>

namespace engine {

class SettingsStore;

struct DisplayRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct WindowGeometry {
    int width = 1280;
    int height = 720;
    std::optional<int> x;  // none: centred
    std::optional<int> y;
    bool fullscreen = false;
};

inline constexpr int kMinWindowSide = 320;
inline constexpr int kMaxWindowSide = 16384;

// What the stored keys say, checked against the displays there are now. `fallback` gives the
// size and switch used when nothing usable is stored.
WindowGeometry restoreWindowGeometry(const SettingsStore& store, const std::vector<DisplayRect>& displays,
                                     WindowGeometry fallback = {});
// Keeps `g` for the next start. A fullscreen window keeps the windowed size stored before it.
void storeWindowGeometry(SettingsStore& store, const WindowGeometry& g);

namespace window_keys {
inline constexpr const char* kWidth = "WindowWidth";
inline constexpr const char* kHeight = "WindowHeight";
inline constexpr const char* kX = "WindowX";
inline constexpr const char* kY = "WindowY";
inline constexpr const char* kFullscreen = "Fullscreen";
}  // namespace window_keys

}  // namespace engine
