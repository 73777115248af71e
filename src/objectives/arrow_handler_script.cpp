/*
 * Turns an arrow towards one target object every frame, and changes that target at most from the
 * level's stop to its destination. start() reads the level and picks the stop;
 * ChangeTargetTransform, called from outside, picks the destination. Both go through levelEntry,
 * which guards the index and reports a missing entry.
 */
#include "objectives/arrow_handler_script.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "publisher/constant.h"

void ArrowHandlerScript::describe(engine::TypeBuilder<ArrowHandlerScript>& t) {
    t.field("arrow", &ArrowHandlerScript::arrow)
        .required("nothing turns", {.level = engine::LogLevel::Error})
        .field("Stop", &ArrowHandlerScript::Stop)
        .field("Destination", &ArrowHandlerScript::Destination)
        .field("levelNumber", &ArrowHandlerScript::levelNumber)
        .field("target", &ArrowHandlerScript::target)
        .op("ChangeTargetTransform", &ArrowHandlerScript::ChangeTargetTransform);
}
BUSLINE_COMPONENT(ArrowHandlerScript);

engine::GameObject* ArrowHandlerScript::levelEntry(const std::vector<ObjectRef>& list,
                                                   const char* name, bool& reported) const {
    // Levels count from 1, so level 3 reads index 2. The lower bound is tested first because a
    // negative level cast to size_t would become a huge number.
    const bool inRange = levelNumber >= 1 && size_t(levelNumber) <= list.size();
    engine::GameObject* entry = inRange ? list[size_t(levelNumber - 1)].get() : nullptr;
    // A missing entry still returns null on later calls, but without a second report.
    if (entry || reported) return entry;
    reported = true;
    if (inRange)
        engine::reportNotSet(
            *this, fmt::format("{} entry {} for level {}", name, levelNumber - 1, levelNumber), "",
            engine::LogLevel::Error);
    else
        engine::log::error("ArrowHandlerScript on '{}': {} has no entry for level {} ({} entries)",
                           gameObject().path(), name, levelNumber, list.size());
    return nullptr;
}

void ArrowHandlerScript::start() {
    started_ = true;
    Constant::instance().changeState(5);
    levelNumber = world().prefs().getInt(PrefKeys::CurrentLevel, 1);
    // Without a stop for this level, target keeps whatever the scene assigned to it.
    if (engine::GameObject* stop = levelEntry(Stop, "Stop", stopReported_)) target = stop;
}

void ArrowHandlerScript::update() {
    if (!arrow || !target) return;
    // Repeated each frame because the arrow and its target may move relative to each other.
    arrow->transform().lookAt(target->transform().position(), engine::math::kUp);
}

void ArrowHandlerScript::ChangeTargetTransform() {
    if (!started_) {
        engine::log::debug(
            "ArrowHandlerScript on '{}': target switch before the level started; "
            "the arrow keeps to the stop",
            gameObject().path());
        return;
    }
    engine::GameObject* destination = levelEntry(Destination, "Destination", destinationReported_);
    // Leaving before anything is changed keeps the arrow on its present target when the level has
    // no destination.
    if (!destination) return;
    if (engine::GameObject* group = destination->transform().parent()) group->setActive(true);
    target = destination;
}
