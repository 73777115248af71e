/*
 * Plays an opening or closing clip on the barrier's animation as bus colliders enter and leave
 * this volume. start() fetches the animation once, and both trigger callbacks go through play(),
 * which does nothing when none was found.
 */
#include "objectives/checkpost_trigger.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"

void CheckpostTrigger::describe(engine::TypeBuilder<CheckpostTrigger>& t) {
    t.field("CheckpostTriger", &CheckpostTrigger::CheckpostTriger)
        .required("the barrier stays where it is", {.level = engine::LogLevel::Error})
        .field("Anim", &CheckpostTrigger::Anim);
}
BUSLINE_COMPONENT(CheckpostTrigger);

void CheckpostTrigger::start() {
    // The missing reference is already declared as an error in describe(), so only a target
    // without an animation is logged here.
    if (!CheckpostTriger) return;
    Anim = CheckpostTriger->getComponent<engine::Animation>();
    if (!Anim)
        engine::log::error(
            "CheckpostTrigger on '{}': '{}' has no animation; the barrier stays "
            "where it is",
            gameObject().path(), CheckpostTriger->path());
}

void CheckpostTrigger::play(const char* clip) {
    if (Anim) Anim->play(clip);
}

void CheckpostTrigger::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Bus")) play("CheckpostAnim");
}

void CheckpostTrigger::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Bus")) play("ChekpostCloseAnim");
}
