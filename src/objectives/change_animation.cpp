/*
 * Swaps a walking soldier for a seated model when he enters the volume, then reports the arrival
 * to the level's boarding controller. start() must have read the level and the bus first, as they
 * choose the controller and the list of seated models. The soldier is kept in ArmyPerson, and
 * changePath uses that reference to send him along another path.
 */
#include "objectives/change_animation.h"

#include "core/bus_model.h"
#include "core/pref_keys.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/path/path_follower.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

namespace {
constexpr int kBusWithItsOwnSeats = 3;
constexpr float kChangedPathSpeed = 0.1f;
}  // namespace

void ChangeAnimation::describe(engine::TypeBuilder<ChangeAnimation>& t) {
    t.field("ArmyPerson", &ChangeAnimation::ArmyPerson)
        .field("paths", &ChangeAnimation::paths)
        .field("armyScript", &ChangeAnimation::armyScript)
        .field("currenLevel", &ChangeAnimation::currenLevel)
        .field("currentBus", &ChangeAnimation::currentBus)
        .field("armyPersonsTruck1", &ChangeAnimation::armyPersonsTruck1)
        .field("armyPersonsTruck2", &ChangeAnimation::armyPersonsTruck2)
        .field("indexes", &ChangeAnimation::indexes)
        .op("changePath", &ChangeAnimation::changePath);
}
BUSLINE_COMPONENT(ChangeAnimation);
BUSLINE_STATICS(ChangeAnimation) {
    s.field("armyPersonNumber", &ChangeAnimation::armyPersonNumber);
}

void ChangeAnimation::start() {
    // The number is static, shared by every instance, and outlives a scene, so each start sets it
    // back to zero.
    armyPersonNumber = 0;
    currenLevel = world().prefs().getInt(PrefKeys::CurrentLevel, 1);
    currentBus = BusModel::selected(world().prefs());
    // Filled with 0, 1, 2 and so on, one for each model in armyPersonsTruck1; changePath uses only
    // the size of this list.
    indexes.resize(armyPersonsTruck1.size());
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = int(i);
}

void ChangeAnimation::onTriggerEnter(engine::Collider& other) {
    // Both sides are checked: this object must carry the volume's tag and the visitor the
    // soldier's, so vehicles passing through are ignored.
    if (!gameObject().compareTag("SetAnim") || !other.gameObject().compareTag("ArmyPerson")) return;
    engine::GameObject& soldier = other.gameObject();
    ArmyPerson = &soldier;
    auto* path = soldier.getComponent<engine::PathFollower>();
    if (path) path->setEnabled(false);

    const std::vector<ObjectRef>& seated =
        currentBus == kBusWithItsOwnSeats ? armyPersonsTruck1 : armyPersonsTruck2;
    // The list's last model is never picked; a list of one has nothing to show.
    if (seated.size() >= 2) {
        // The upper bound is exclusive and already one less than the size: with five models the
        // pick is 0 to 3.
        armyPersonNumber = world().random().range(0, int(seated.size()) - 1);
        if (engine::GameObject* model = seated[size_t(armyPersonNumber)].get())
            model->setActive(true);
    } else {
        engine::log::warn(
            "ChangeAnimation on '{}': the seated list for bus {} has {} models, "
            "fewer than 2; nobody is shown aboard",
            gameObject().path(), currentBus, seated.size());
    }
    if (auto* anim = soldier.getComponent<engine::Animation>()) anim->stop();
    // The soldier must be inactive before startTruck below, which counts the squad's active
    // members; otherwise the last arrival would still count himself and the truck would stay held.
    soldier.setActive(false);

    // Level 1 uses index 0. A level outside the list and an empty entry both end in the error
    // below.
    const bool inRange = currenLevel >= 1 && size_t(currenLevel) <= armyScript.size();
    ArmySettingInTruck* boarding = inRange ? armyScript[size_t(currenLevel - 1)].get() : nullptr;
    if (boarding)
        boarding->startTruck();
    else
        engine::log::error(
            "ChangeAnimation on '{}': no boarding controller for level {}; the "
            "truck is not let go",
            gameObject().path(), currenLevel);
}

// Works on the soldier who arrived last and does nothing more if there is none. With six indexes
// the pick is 1 to 4.
void ChangeAnimation::changePath() {
    const int n = int(indexes.size());
    armyPersonNumber = world().random().range(1, n - 1);
    engine::GameObject* soldier = ArmyPerson.get();
    if (!soldier) return;
    const size_t pick = size_t(armyPersonNumber);
    auto* path = soldier->getComponent<engine::PathFollower>();
    // The pick is drawn from the size of indexes, not of paths, so it has to be checked against
    // paths before use.
    if (!path || pick >= paths.size() || !paths[pick]) {
        engine::log::error("ChangeAnimation on '{}': no path {} for '{}'", gameObject().path(),
                           pick, soldier->path());
        return;
    }
    path->setPath(paths[pick].get());
    path->setEnabled(true);
    path->changeSpeed(kChangedPathSpeed);
    if (auto* anim = soldier->getComponent<engine::Animation>()) anim->play("walk");
}
