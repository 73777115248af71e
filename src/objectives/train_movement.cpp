/*
 * Shows the train when a collider tagged "snow" enters, and 12 seconds later hides it and plays
 * both barriers' animations. Missing parts are skipped one by one, so a crossing with one barrier
 * still works.
 */
#include "objectives/train_movement.h"

#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"

namespace {
constexpr float kTrainPassingSeconds = 12.0f;
}  // namespace

void TrainMovement::describe(engine::TypeBuilder<TrainMovement>& t) {
    const engine::RequiredOptions error{.level = engine::LogLevel::Error};
    t.field("Train", &TrainMovement::Train)
        .required("no train passes", error)
        .field("Barrier1", &TrainMovement::Barrier1)
        .required("that barrier never opens", error)
        .field("Barrier2", &TrainMovement::Barrier2)
        .required("that barrier never opens", error)
        .op("OpenBarrier", &TrainMovement::OpenBarrier);
}
BUSLINE_COMPONENT(TrainMovement);

// Checked once here, so a crossing crossed many times reports its bad data only once.
void TrainMovement::start() {
    // Pairs each barrier with its field name so the message can say which one is wrong. An unset
    // barrier is passed over here, as describe() already marks it required.
    for (auto [barrier, field] : {std::pair{&Barrier1, "Barrier1"}, {&Barrier2, "Barrier2"}}) {
        if (*barrier && !(*barrier)->getComponent<engine::Animation>())
            engine::log::error(
                "TrainMovement on '{}': '{}' ({}) has no animation; that barrier never opens",
                gameObject().path(), (*barrier)->path(), field);
    }
}

void TrainMovement::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("snow")) return;
    if (Train) Train->setActive(true);
    // Entries at 0 and 5 seconds give openings at 12 and 17 seconds. The name must match the
    // operation registered in describe().
    invoke("OpenBarrier", kTrainPassingSeconds);
}

void TrainMovement::OpenBarrier() {
    if (Train) Train->setActive(false);
    open(Barrier1);
    open(Barrier2);
}

// Stays silent without an Animation, since start() has reported that already.
void TrainMovement::open(const engine::Ref<engine::GameObject>& barrier) {
    if (!barrier) return;
    if (auto* anim = barrier->getComponent<engine::Animation>()) anim->play();
}
