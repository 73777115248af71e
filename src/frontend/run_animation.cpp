/*
 * Fills a loading bar and hands over to the next scene in one of two ways, chosen once in start().
 * Either fillIt() ticks on a timer and starts loadNext() at the switch mark, or update() follows a
 * load begun at once. Both use startLoad(), which keeps the new scene from activating until the
 * bar has been filled.
 */
#include "frontend/run_animation.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <algorithm>

namespace {
constexpr const char* kLevelSelectionScene = "LevelSelection";
}

void runAnimation::start() {
    if (followLoad) {
        // Marks the switch as done, so a call to fillIt() in this mode cannot start a second load.
        switched_ = true;
        followed_ = startLoad();
        return;
    }
    if (world().activeSceneName() != kLevelSelectionScene) speed = fastSpeed;
    invokeRepeating("fillIt", 1, 1);
}

void runAnimation::update() {
    if (!followed_ || followed_->isDone()) return;
    // The engine reports 0.9 once the scene is prepared and waits for activation.
    const float prepared = std::clamp(followed_->progress() / 0.9f, 0.0f, 1.0f);
    float shown = prepared;
    if (fillImage) {
        const float step = followSpeed * world().time().deltaTime();
        const float now = fillImage->fillAmount();
        // The bar moves towards the target but never back. With followSpeed 3 and a frame of 1/60
        // second the step is 0.05, so a bar at 0.2 with 0.5 prepared goes to 0.25. Without an
        // image, `shown` stays equal to `prepared` and the scene is still let in.
        shown = now < prepared ? std::min(prepared, now + step) : now;
        fillImage->setFillAmount(shown);
    }
    if (prepared >= 1 && shown >= 1) followed_->allowSceneActivation = true;
}

std::shared_ptr<engine::SceneLoad> runAnimation::startLoad() {
    const std::string next = world().prefs().getString(PrefKeys::NextScene);
    if (next.empty()) {
        engine::log::warn("runAnimation on '{}': key 'NextScene' is empty; nothing to load",
                          gameObject().name());
        return nullptr;
    }
    auto load = world().loadSceneAsync(next);
    load->allowSceneActivation = false;
    return load;
}

void runAnimation::fillIt() {
    if (!fillImage) {
        engine::log::warn(
            "runAnimation on '{}': field 'fillImage' names no Image; the overlay "
            "cannot fill",
            gameObject().name());
        // Ends the repeat, so the warning is not logged again every second.
        cancelInvoke("fillIt");
        return;
    }
    // At speed 15 and a frame of 0.016 seconds a tick adds 0.24, so a bar that starts empty passes
    // the 0.38 mark on its second tick.
    fillImage->setFillAmount(fillImage->fillAmount() + world().time().deltaTime() * speed);
    if (switched_ || fillImage->fillAmount() <= switchMark) return;
    // Set before the routine starts, because the timer keeps ticking and later ticks are past the
    // mark too.
    switched_ = true;
    engine::log::debug("switchLevel");
    startRoutine(loadNext());
}

engine::Routine runAnimation::loadNext() {
    const bool slow = world().activeSceneName() == kLevelSelectionScene;
    // Started before the wait, so the scene loads during the hold and not after it.
    auto load = startLoad();
    co_await engine::waitSeconds(slow ? levelSelectionHoldSeconds : holdSeconds);
    if (fillImage) fillImage->setFillAmount(1);
    if (load) load->allowSceneActivation = true;
}

void runAnimation::describe(engine::TypeBuilder<runAnimation>& t) {
    t.field("fillImage", &runAnimation::fillImage)
        .field("speed", &runAnimation::speed)
        .field("fastSpeed", &runAnimation::fastSpeed)
        .field("switchMark", &runAnimation::switchMark)
        .field("holdSeconds", &runAnimation::holdSeconds)
        .field("levelSelectionHoldSeconds", &runAnimation::levelSelectionHoldSeconds)
        .field("followLoad", &runAnimation::followLoad)
        .field("followSpeed", &runAnimation::followSpeed)
        .op("fillIt", &runAnimation::fillIt);
}

BUSLINE_COMPONENT(runAnimation);
