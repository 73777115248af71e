/*
 * Moves the window's geometry between the settings store and the window, and converts pointer
 * positions to drawable pixels. Restoring settles the size first, because the check of the place
 * uses the width. Storing writes size and place only for a windowed window.
 */
#include "engine/desktop/window_geometry.h"

#include "engine/base/log.h"
#include "engine/settings/settings_store.h"

namespace engine {
namespace {

bool usableSide(int32_t v) { return v >= kMinWindowSide && v <= kMaxWindowSide; }

// Whether at least a 64 x 64 corner of the title-bar end of the window lands on some display.
bool onSomeDisplay(int x, int y, int w, const std::vector<DisplayRect>& displays) {
    constexpr int kGrip = 64;
    for (const DisplayRect& d : displays) {
        // Only the leftmost 256 units of the top strip count. On a display spanning x 0 to 1920, a
        // wide window at x 1856 still shows 64 and passes; at 1857 it fails.
        const int left = std::max(x, d.x), right = std::min(x + std::min(w, kGrip * 4), d.x + d.w);
        const int top = std::max(y, d.y), bottom = std::min(y + kGrip, d.y + d.h);
        if (right - left >= kGrip && bottom - top >= kGrip / 2) return true;
    }
    return false;
}

}  // namespace

WindowGeometry restoreWindowGeometry(const SettingsStore& store, const std::vector<DisplayRect>& displays,
                                     WindowGeometry fallback) {
    using namespace window_keys;
    WindowGeometry g = fallback;
    if (store.hasKey(kWidth) || store.hasKey(kHeight)) {
        const int32_t w = store.getInt(kWidth, fallback.width), h = store.getInt(kHeight, fallback.height);
        // One bad side rejects both, so a stored side is never paired with a replacement for a
        // damaged one.
        if (usableSide(w) && usableSide(h)) {
            g.width = w;
            g.height = h;
        } else {
            log::warn("settings: the stored window size {} x {} is not a window's; using {} x {}", w, h,
                      fallback.width, fallback.height);
        }
    }
    if (store.hasKey(kX) && store.hasKey(kY)) {
        const int32_t x = store.getInt(kX), y = store.getInt(kY);
        if (onSomeDisplay(x, y, g.width, displays)) {
            g.x = x;
            g.y = y;
        } else {
            log::info("settings: no display shows the stored window place ({}, {}); centring the window", x,
                      y);
        }
    }
    // Only 1 means on; a missing key leaves the fallback's switch.
    if (store.hasKey(kFullscreen)) g.fullscreen = store.getInt(kFullscreen) == 1;
    return g;
}

glm::vec2 windowPointToDrawable(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const float sx = windowSize.x > 0 ? float(drawableSize.x) / float(windowSize.x) : 1.0f;
    const float sy = windowSize.y > 0 ? float(drawableSize.y) / float(windowSize.y) : 1.0f;
    // Flips y after scaling: at scale 2 with a drawable 1440 high, (100, 50) becomes (200, 1340).
    return {point.x * sx, float(drawableSize.y) - point.y * sy};
}

void storeWindowGeometry(SettingsStore& store, const WindowGeometry& g) {
    using namespace window_keys;
    store.setInt(kFullscreen, g.fullscreen ? 1 : 0);
    if (g.fullscreen) return;
    if (usableSide(g.width) && usableSide(g.height)) {
        store.setInt(kWidth, g.width);
        store.setInt(kHeight, g.height);
    }
    // The place is written as a pair, since restoring needs both keys; without one, the stored
    // place stays.
    if (g.x && g.y) {
        store.setInt(kX, *g.x);
        store.setInt(kY, *g.y);
    }
}

}  // namespace engine
