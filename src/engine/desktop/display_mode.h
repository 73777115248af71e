#pragma once
// The window's size and fullscreen switch as the game asks for them (a settings dialog), kept in
// the settings store with the window geometry's keys so the next start opens the same way. The
// windowed player takes each request at its next frame, applies it to the window and reports
// back what the window is; headless there is no window, and the request is stored and reported
// as it stands.
#include "engine/scene/world.h"

#include <optional>
#include <vector>

namespace engine {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

class DisplayMode : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kDisplay;
    explicit DisplayMode(World& world);

    // What the window is now (or would be, headless).
    WindowSize size() const { return size_; }
    bool fullscreen() const { return fullscreen_; }
    // The display's own resolution, when a window knows it.
    std::optional<WindowSize> displaySize() const { return display_; }
    bool hasWindow() const { return hasWindow_; }

    // The sizes a player picks from: the common 16:9 sizes that fit the display (all of them
    // when it is not known) and the display's own, smallest first.
    std::vector<WindowSize> choices() const;

    // Asks for a windowed size (kept for when fullscreen is switched off) or the fullscreen
    // switch; stored at once. A size outside what a window can be is logged and refused.
    bool requestSize(WindowSize s);
    void requestFullscreen(bool on);

    // For the window: the request not yet applied, if any, and what the window turned out to be.
    struct Request {
        WindowSize size;
        bool fullscreen = false;
    };
    std::optional<Request> takeRequest();
    void reportWindow(WindowSize windowed, bool fullscreen, std::optional<WindowSize> display);

private:
    World& world_;
    WindowSize size_{1280, 720};
    bool fullscreen_ = false;
    std::optional<WindowSize> display_;
    bool hasWindow_ = false;
    bool pending_ = false;
};

}  // namespace engine
