#include "frontend/run_animation.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

namespace {
constexpr const char* kLevelSelectionScene = "LevelSelection";
}

void runAnimation::start() {
    if (world().activeSceneName() != kLevelSelectionScene) speed = fastSpeed;
    invokeRepeating("fillIt", 1, 1);
}

void runAnimation::fillIt() {
    if (!fillImage) {
        engine::log::warn("runAnimation on '{}': field 'fillImage' names no Image; the overlay "
                          "cannot fill", gameObject().name());
        cancelInvoke("fillIt");
        return;
    }
    fillImage->setFillAmount(fillImage->fillAmount() + world().time().deltaTime() * speed);
    if (switched_ || fillImage->fillAmount() <= switchMark) return;
    switched_ = true;
    engine::log::debug("switchLevel");
    startRoutine(loadNext());
}

engine::Routine runAnimation::loadNext() {
    const std::string next = world().prefs().getString(PrefKeys::NextScene);
    const bool slow = world().activeSceneName() == kLevelSelectionScene;
    if (next.empty())
        engine::log::warn("runAnimation on '{}': key 'NextScene' is empty; nothing to load",
                          gameObject().name());
    auto load = next.empty() ? nullptr : world().loadSceneAsync(next);
    if (load) load->allowSceneActivation = false;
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
        .op("fillIt", &runAnimation::fillIt);
}

BUSLINE_COMPONENT(runAnimation);
