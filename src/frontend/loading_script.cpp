/*
 * Loads the stored next scene in the background and shows its progress as one bar drawn over
 * another. awake() joins the overlay, start() scales the rectangle and begins the load, and
 * onOverlay() draws only while that load is running.
 */
#include "frontend/loading_script.h"

#include "core/pref_keys.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"

namespace {
constexpr float kDesignWidth = 960;
constexpr float kDesignHeight = 640;
}  // namespace

void LoadingScript::awake() { world().system<engine::Overlay>().add(*this); }

void LoadingScript::start() {
    const engine::Vec2 screen = world().system<engine::Input>().screenSize();
    // The fields are overwritten with their scaled values: on a screen 1920 wide, x goes from 480
    // to 960 and width from 600 to 1200. Each axis has its own factor, so the bar stretches with
    // the screen's shape.
    x *= screen.x / kDesignWidth;
    width *= screen.x / kDesignWidth;
    y *= screen.y / kDesignHeight;
    height *= screen.y / kDesignHeight;
    const std::string next = world().prefs().getString(PrefKeys::NextScene);
    if (next.empty()) {
        engine::log::warn("LoadingScript on '{}': key 'NextScene' is empty; nothing to load",
                          gameObject().name());
        return;
    }
    load_ = world().loadSceneAsync(next);
}

void LoadingScript::onOverlay(engine::Overlay& overlay) {
    // load_ is null before start() and stays so when no scene is named; no bar is drawn then.
    if (!load_ || load_->isDone() || load_->failed()) return;
    const engine::GuiRect bar{x - width / 2, y - height / 2, width, height};
    overlay.drawTexture(bar, emptyProgressBar);
    // The group is as wide as the progress, 300 of 600 at one half, and the full bar inside keeps
    // its whole width. The picture is thus uncovered from the left, not squeezed.
    overlay.beginGroup({bar.x, bar.y, width * load_->progress(), height});
    overlay.drawTexture({0, 0, width, height}, fullProgressBar);
    overlay.endGroup();
}

void LoadingScript::describe(engine::TypeBuilder<LoadingScript>& t) {
    t.field("x", &LoadingScript::x)
        .field("y", &LoadingScript::y)
        .field("width", &LoadingScript::width)
        .field("height", &LoadingScript::height)
        .field("emptyProgressBar", &LoadingScript::emptyProgressBar)
        .field("fullProgressBar", &LoadingScript::fullProgressBar);
}

BUSLINE_COMPONENT(LoadingScript);
