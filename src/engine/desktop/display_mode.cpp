/*
 * Holds the window size and fullscreen switch the game last asked for and passes them to the
 * window. A request updates the members and the settings store at once and raises pending_;
 * takeRequest lowers it and hands over both values together, so several requests before one take
 * arrive as one. reportWindow then brings back what the window became.
 */
#include "engine/desktop/display_mode.h"

#include "engine/desktop/window_geometry.h"
#include "engine/base/log.h"
#include "engine/settings/settings_store.h"

#include <algorithm>

namespace engine {
namespace {

constexpr WindowSize kCommon[] = {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440},
                                  {3840, 2160}};

bool usable(WindowSize s) {
    return s.width >= kMinWindowSide && s.width <= kMaxWindowSide && s.height >= kMinWindowSide &&
           s.height <= kMaxWindowSide;
}

}  // namespace

DisplayMode::DisplayMode(World& world) : world_(world) {
    // Until a window reports, the stored geometry is what the next window will be.
    WindowGeometry g = restoreWindowGeometry(world.prefs(), {});
    // The empty display list affects the place alone, which is not used here.
    size_ = {g.width, g.height};
    fullscreen_ = g.fullscreen;
}

std::vector<WindowSize> DisplayMode::choices() const {
    std::vector<WindowSize> out;
    for (WindowSize s : kCommon)
        if (!display_ || (s.width <= display_->width && s.height <= display_->height)) out.push_back(s);
    // A 1920 x 1200 display gets the four common sizes that fit it plus its own; the usable check
    // keeps out a size requestSize would refuse.
    if (display_ && usable(*display_) && std::find(out.begin(), out.end(), *display_) == out.end())
        out.push_back(*display_);
    std::sort(out.begin(), out.end(), [](WindowSize a, WindowSize b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return out;
}

bool DisplayMode::requestSize(WindowSize s) {
    if (!usable(s)) {
        log::warn("display: {} x {} is not a window size; the window stays {} x {}", s.width, s.height,
                  size_.width, size_.height);
        return false;
    }
    size_ = s;
    world_.prefs().setInt(window_keys::kWidth, s.width);
    world_.prefs().setInt(window_keys::kHeight, s.height);
    pending_ = true;
    return true;
}

void DisplayMode::requestFullscreen(bool on) {
    fullscreen_ = on;
    world_.prefs().setInt(window_keys::kFullscreen, on ? 1 : 0);
    pending_ = true;
}

std::optional<DisplayMode::Request> DisplayMode::takeRequest() {
    if (!pending_) return std::nullopt;
    pending_ = false;
    return Request{size_, fullscreen_};
}

void DisplayMode::reportWindow(WindowSize windowed, bool fullscreen, std::optional<WindowSize> display) {
    hasWindow_ = true;
    // A request still waiting is newer than this report, so its values must survive until they are
    // taken.
    if (!pending_) {
        size_ = windowed;
        fullscreen_ = fullscreen;
    }
    display_ = display;
}

}  // namespace engine
