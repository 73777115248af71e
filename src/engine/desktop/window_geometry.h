#pragma once
// The window's size, place and fullscreen switch, kept in the settings store between sessions so
// the game opens where the player left it. Stored values are checked before use: a size outside
// what a window can be falls back to the default, and a place no connected display shows any
// more (a monitor unplugged since) falls back to centred.
#include <glm/vec2.hpp>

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

// A pointer's place as the window system gives it (window units from the top-left corner) in the
// drawable's pixels from the bottom-left, where the picture and the UI are laid out. On a HiDPI
// screen the drawable has more pixels than the window has units: at a scale of 2, twice as many
// each way. A window with no size yet maps units to pixels one to one.
glm::vec2 windowPointToDrawable(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 drawableSize);

namespace window_keys {
inline constexpr const char* kWidth = "WindowWidth";
inline constexpr const char* kHeight = "WindowHeight";
inline constexpr const char* kX = "WindowX";
inline constexpr const char* kY = "WindowY";
inline constexpr const char* kFullscreen = "Fullscreen";
}  // namespace window_keys

}  // namespace engine
