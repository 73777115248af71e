/*
 * Runs the boarding of a squad into a held truck, from the trigger to the release. StartAnimation
 * sets the scene and starts a chain of walk routines, one per soldier. From then on control lies
 * with callers of startTruck, who ask again after each arrival until countActive reaches zero.
 * That call gives back the cameras and the truck, and goOn then moves the guidance to its next
 * target. The delayed steps are invoked by the names that describe registers, so both must change
 * together.
 */
#include "objectives/army_setting_in_truck.h"

#include "core/player_pref_tags.h"
#include "core/pref_keys.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/path/path_follower.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "objectives/arrow_handler_script.h"

#include <algorithm>

namespace {
constexpr float kVoiceOverDelay = 4.0f;
constexpr float kFirstWalk = 0.5f;
constexpr float kWalkInterval = 1.0f;
constexpr float kGoOnDelay = 4.0f;
constexpr int kLevelThatWillNotWait = 23;
constexpr float kLevel23Release = 15.0f;
}  // namespace

void ArmySettingInTruck::describe(engine::TypeBuilder<ArmySettingInTruck>& t) {
    const engine::RequiredOptions error{.level = engine::LogLevel::Error};
    t.field("mainCamera", &ArmySettingInTruck::mainCamera)
        .required("the driving camera is not switched", error)
        .field("OtherCamera", &ArmySettingInTruck::OtherCamera)
        .required("no boarding camera is shown", error)
        .field("truck", &ArmySettingInTruck::truck)
        .required("nothing waits for the squad", error)
        .field("armyPerson", &ArmySettingInTruck::armyPerson)
        .required("nobody boards and the truck is never let go", error)
        .field("VoiceOversDepartureArrival", &ArmySettingInTruck::VoiceOversDepartureArrival)
        .field("isPlayedVoiceOver", &ArmySettingInTruck::isPlayedVoiceOver)
        .op("StartAnimation", &ArmySettingInTruck::StartAnimation)
        .op("startTruck", &ArmySettingInTruck::startTruck)
        .op("goOn", &ArmySettingInTruck::goOn)
        .op("DepartureArrivalVoiceOver", &ArmySettingInTruck::DepartureArrivalVoiceOver);
}
BUSLINE_COMPONENT(ArmySettingInTruck);

// These checks only report: a soldier without a PathFollower still plays his clip, but he stays
// active and so keeps countActive above zero.
void ArmySettingInTruck::start() {
    if (truck && !truck->getComponent<engine::Rigidbody>())
        engine::log::error(
            "ArmySettingInTruck on '{}': truck '{}' has no Rigidbody; nothing waits "
            "for the squad",
            gameObject().path(), truck->path());
    for (const ObjectRef& soldier : armyPerson)
        if (soldier && !soldier->getComponent<engine::PathFollower>())
            engine::log::error(
                "ArmySettingInTruck on '{}': soldier '{}' has no PathFollower; he "
                "never reaches the door",
                gameObject().path(), soldier->path());
}

void ArmySettingInTruck::onTriggerEnter(engine::Collider&) {
    // Its own volume starts the boarding once.
    auto* box = getComponent<engine::BoxCollider>();
    // The box's enabled flag doubles as the "already started" latch, so a second collider entering
    // does nothing. An object without a BoxCollider does not start the boarding this way.
    if (!box || !box->enabled()) return;
    box->setEnabled(false);
    StartAnimation();
}

// A kinematic body does not answer to forces, so the truck cannot be driven off while held.
// Without a truck or a body this does nothing.
void ArmySettingInTruck::holdTruck(bool held) {
    engine::Rigidbody* body = truck ? truck->getComponent<engine::Rigidbody>() : nullptr;
    if (body) body->setIsKinematic(held);
}

// The two cameras are switched as opposites, and calling this again with the same value changes
// nothing, which lets both startTruck and goOn call it.
void ArmySettingInTruck::cameras(bool boarding) {
    if (mainCamera) mainCamera->setActive(!boarding);
    if (OtherCamera) OtherCamera->setActive(boarding);
    // The guidance arrow over the roof would fill the boarding camera's picture: it is put away
    // while the squad boards, as the passenger stop's scene does.
    if (auto* guidance = world().findObjectOfType<ArrowHandlerScript>(); guidance && guidance->arrow)
        guidance->arrow->setActive(!boarding);
}

void ArmySettingInTruck::StartAnimation() {
    invoke("DepartureArrivalVoiceOver", kVoiceOverDelay);
    cameras(true);
    holdTruck(true);
    // walk() reads its entry without a range check, so an empty squad must not start it.
    if (!armyPerson.empty()) startRoutine(walk(0, kFirstWalk));
    // The default of 0 cannot match, so a missing level setting leaves the normal wait in place.
    if (world().prefs().getInt(PrefKeys::CurrentLevel, 0) == kLevelThatWillNotWait)
        startRoutine(Chappeforlevel23());
}

// Handles one soldier, then starts a new routine for the next. The delays add up: soldier 0 sets
// off at 0.5 s, soldier 1 at 1.5 s, soldier 2 at 2.5 s. An empty entry is passed over but still
// takes up its second.
engine::Routine ArmySettingInTruck::walk(size_t soldier, float delay) {
    co_await engine::waitSeconds(delay);
    if (engine::GameObject* who = armyPerson[soldier].get()) {
        if (auto* path = who->getComponent<engine::PathFollower>()) {
            path->setEnabled(true);
            path->startMove();
        }
        if (auto* anim = who->getComponent<engine::Animation>()) anim->play("walk");
    }
    // This check keeps the next index inside the list and ends the chain after the last soldier.
    if (soldier + 1 < armyPerson.size()) startRoutine(walk(soldier + 1, kWalkInterval));
}

engine::Routine ArmySettingInTruck::Chappeforlevel23() {
    engine::log::debug("CHAPPE level 23 once");
    co_await engine::waitSeconds(kLevel23Release);
    // Releases the truck without asking countActive; the cameras are left to startTruck and goOn.
    holdTruck(false);
    if (engine::GameObject* chappe = world().findWithTag("chappe23")) chappe->setActive(false);
}

void ArmySettingInTruck::DepartureArrivalVoiceOver() {
    if (isPlayedVoiceOver || VoiceOversDepartureArrival.empty()) return;
    // The upper bound is exclusive: with three lines the pick is 0, 1 or 2.
    const int pick = world().random().range(0, int(VoiceOversDepartureArrival.size()));
    // Set before the sound check, so a muted or empty line also uses up the turn until goOn clears
    // the flag.
    isPlayedVoiceOver = true;
    engine::AudioSource* line = VoiceOversDepartureArrival[size_t(pick)].get();
    if (line && PlayerPrefTags::isSoundOn) line->play();
}

// Soldiers still waiting for their turn to walk count too, so an early arrival cannot release the
// truck. Empty entries do not count.
int ArmySettingInTruck::countActive() const {
    return int(std::count_if(armyPerson.begin(), armyPerson.end(), [](const ObjectRef& soldier) {
        return soldier && soldier->activeInHierarchy();
    }));
}

void ArmySettingInTruck::startTruck() {
    // ChangeAnimation deactivates the arriving soldier before it calls this, so the last one finds
    // a count of zero.
    if (countActive() > 0) return;
    cameras(false);
    holdTruck(false);
    // Cancelling first means a repeated call restarts the 4 s wait instead of leaving two goOn
    // calls pending.
    cancelInvoke("goOn");
    invoke("goOn", kGoOnDelay);
}

void ArmySettingInTruck::goOn() {
    isPlayedVoiceOver = false;
    cameras(false);
    holdTruck(false);
    // The squad is aboard: the guidance turns from the parade ground to the level's bay.
    if (auto* guidance = world().findObjectOfType<ArrowHandlerScript>())
        guidance->ChangeTargetTransform();
}
