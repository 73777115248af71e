/*
 * Decides each frame whether the touch controls are drawn. update reads the setting, works out the
 * visibility and hands it to show, which switches the graphics off or back on. In Auto on the
 * desktop edition the decision lives in autoShown_, changed by a pointer press or by drivenByKeys.
 * hidden_ remembers which graphics were switched off here.
 */
#include "ui/on_screen_controls.h"

#include "engine/base/log.h"
#include "engine/desktop/display_options.h"
#include "engine/input/input.h"
#include "engine/native/edition.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/key_control.h"

#include <algorithm>

void OnScreenControls::describe(engine::TypeBuilder<OnScreenControls>& t) {
    t.field("controls", &OnScreenControls::controls)
        .field("setting", &OnScreenControls::setting)
        .field("shown", &OnScreenControls::shown);
}
BUSLINE_COMPONENT(OnScreenControls);

std::string OnScreenControls::readSetting() {
    // The display options check the stored value (a damaged one reads as Auto, said once).
    return world().system<engine::DisplayOptions>().onScreenControls();
}

bool OnScreenControls::drivenByKeys() const {
    auto& input = world().system<engine::Input>();
    bool anyUp = false;
    for (const auto& root : controls) {
        // Controls the level keeps inactive are skipped, so keys meant for them don't count as
        // driving.
        if (!root || !root->activeInHierarchy()) continue;
        anyUp = true;
        for (engine::KeyControl* k : root->getComponentsInChildren<engine::KeyControl>()) {
            if (!k->isActiveAndEnabled()) continue;
            if (k->holding()) return true;
            const auto& keys = k->activeKeys();
            if (std::any_of(keys.begin(), keys.end(),
                            [&](const std::string& key) { return input.keyDown(key); }))
                return true;
        }
    }
    // The steering wheel follows the stick (and the arrow keys) without a control being pressed.
    return anyUp && input.axisRaw("Horizontal") != 0;
}

void OnScreenControls::update() {
    setting = readSetting();
    // Stays true for "Always", and for "Auto" outside the desktop edition.
    bool visible = true;
    if (setting == "Never") {
        visible = false;
    } else if (setting == "Auto" && engine::Editions::of(world()).desktop()) {
        auto& input = world().system<engine::Input>();
        // The pointer is asked first and wins when both happen in one frame; with neither, the
        // last decision stands.
        if (input.pointerWentDown())
            autoShown_ = true;
        else if (drivenByKeys())
            autoShown_ = false;
        visible = autoShown_;
    }
    show(visible);
}

void OnScreenControls::show(bool visible) {
    if (visible != shown)
        engine::log::info("OnScreenControls: touch controls {} ({})", visible ? "shown" : "hidden",
                          setting);
    shown = visible;
    if (visible) {
        // A graphic may have been destroyed while hidden, hence the check on the reference.
        for (auto& g : hidden_)
            if (g) g->setEnabled(true);
        hidden_.clear();
        return;
    }
    // Every frame while hidden, so a picture that something switched on meanwhile goes off too.
    for (const auto& root : controls) {
        if (!root) continue;
        for (engine::Graphic* g : root->getComponentsInChildren<engine::Graphic>(true)) {
            // Graphics already off are not recorded, so showing the controls won't switch on
            // something another component had disabled.
            if (!g->enabled()) continue;
            g->setEnabled(false);
            hidden_.emplace_back(g);
        }
    }
}
