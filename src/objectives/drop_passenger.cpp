/*
 * Runs the drop-off as a chain of timed steps. Trigger callbacks and update() fill the parking
 * bar; once it is full, PickPassenger() stops play and starts the cut-scene,
 * PassengerPickingComplete() brings in the police car, and StartRunning() returns the driving
 * camera with a chase objective. Each step schedules the next with invoke(), and isParked keeps
 * the chain from starting again. Scene references are checked before use, so a missing one drops
 * its own part and the chain goes on.
 */
#include "objectives/drop_passenger.h"

#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/base/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"
#include "objectives/passenger_stop.h"
#include "objectives/police_chase.h"

#include "publisher/localization_text.h"

#include <array>

namespace {

// Seconds between PassengerPickingComplete() and StartRunning(), during which the police camera is
// active.
constexpr float kPoliceView = 3;

// The language table's chase texts.
constexpr std::array<const char*, 4> kChaseTexts = {
    "objective.chase.1",
    "objective.chase.2",
    "objective.chase.3",
    "objective.chase.4",
};

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void DropPassenger::describe(engine::TypeBuilder<DropPassenger>& t) {
    t.field("startFilling", &DropPassenger::startFilling)
        .field("isParked", &DropPassenger::isParked)
        .field("parkingfill", &DropPassenger::parkingfill)
        .required("the stop cannot fill")
        .field("PlayerTaxi", &DropPassenger::PlayerTaxi)
        .required("the bus is neither hidden nor held during the scene")
        .field("FakeCar", &DropPassenger::FakeCar)
        .required("no cut-scene bus is shown")
        .field("MainCamera", &DropPassenger::MainCamera)
        .required("the driving camera is not switched")
        .field("PassengerPickingCamera", &DropPassenger::PassengerPickingCamera)
        .required("no cut-scene camera is shown")
        .field("PoliceCamera", &DropPassenger::PoliceCamera)
        .required("the police car is not shown")
        .field("Passenger", &DropPassenger::Passenger)
        .required("nobody leaves the bus")
        .field("PoliceCar", &DropPassenger::PoliceCar)
        .required("no police car comes after the bus")
        .field("Arrow", &DropPassenger::Arrow)
        .required("the guidance arrow stays shown after the drop")
        .op("PickPassenger", &DropPassenger::PickPassenger)
        .op("PassengerPickingComplete", &DropPassenger::PassengerPickingComplete)
        .op("StartRunning", &DropPassenger::StartRunning);
}
BUSLINE_COMPONENT(DropPassenger);

// These checks only report what the scene lacks; nothing is disabled, and the later steps cope
// with the gaps themselves.
void DropPassenger::start() {
    const passenger_stop::Checks check{*this, "DropPassenger"};
    check.playerTaxi(PlayerTaxi.get());
    check.clip(FakeCar.get(), "FakeCar", "the drop scene ends at once");
    check.passengerWalk(Passenger.get(), "Passenger");
    if (PoliceCar && !PoliceCar->getComponent<PoliceChase>())
        engine::log::warn(
            "DropPassenger on '{}': PoliceCar '{}' has no PoliceChase; it stands "
            "where it is",
            gameObject().path(), PoliceCar->path());
    check.controller();
    if (parkingfill) parkingfill->setFillAmount(0);
}

void DropPassenger::onTriggerEnter(engine::Collider& other) {
    passenger_stop::onVolume(other, true, startFilling, parkingfill.get());
}

void DropPassenger::onTriggerExit(engine::Collider& other) {
    passenger_stop::onVolume(other, false, startFilling, parkingfill.get());
}

void DropPassenger::update() {
    if (passenger_stop::fill(*this, parkingfill.get(), startFilling, isParked)) PickPassenger();
}

void DropPassenger::PickPassenger() {
    // PickPassenger() is also a registered op, so it guards itself instead of relying on update().
    // Nothing in this class clears the flag again.
    if (isParked) return;
    if (GameplayScript* level = GameplayScript::gsh.get()) {
        // Holds the countdown until PassengerPickingComplete() sets the flag back to true, so the
        // cut-scene costs the player no time.
        level->IsGameStarted = false;
        level->HideControls();
    }
    setActive(Arrow, false);
    isParked = true;
    // Paired with the call passing false in PassengerPickingComplete(), which gives the player's
    // bus back.
    passenger_stop::swapToCutScene(PlayerTaxi.get(), FakeCar.get(), true);
    if (parkingfill) parkingfill->setFillAmount(0);
    setActive(MainCamera, false);
    setActive(PassengerPickingCamera, true);
    if (auto* marker = getComponent<engine::MeshRenderer>()) marker->setEnabled(false);
    const float scene = passenger_stop::clipLength(*this, FakeCar.get());
    // A positive length is what makes the unchecked FakeCar and animation pointers usable here;
    // with no clip to play, the scene is skipped.
    if (scene > 0) FakeCar->getComponent<engine::Animation>()->play(passenger_stop::kClip);
    // A scene may keep her out of sight inside the bus until she gets off.
    setActive(Passenger, true);
    passenger_stop::walk(Passenger.get(), true);
    // The clip's length sets the timing: with a 6 second clip the passenger scene ends at 6 and
    // StartRunning() follows at 9. A length of 0 moves on without a scene.
    invoke("PassengerPickingComplete", scene);
}

void DropPassenger::PassengerPickingComplete() {
    if (GameplayScript* level = GameplayScript::gsh.get()) level->IsGameStarted = true;
    setActive(Passenger, false);
    passenger_stop::swapToCutScene(PlayerTaxi.get(), FakeCar.get(), false);
    setActive(PoliceCar, true);
    // Switched on before the passenger camera goes off, so the handover does not pass through a
    // moment with both inactive.
    setActive(PoliceCamera, true);
    setActive(PassengerPickingCamera, false);
    // The controls stay hidden under the police camera.
    invoke("StartRunning", kPoliceView);
}

void DropPassenger::StartRunning() {
    // Without a controller the objective is skipped, but the cameras below still switch back;
    // otherwise the player would be left on the police view.
    if (GameplayScript* level = GameplayScript::gsh.get()) {
        level->ShowObjectiveDialog();
        // The bound 4 matches the size of kChaseTexts and has to change with it: a draw of 0 shows
        // "objective.chase.1", a draw of 3 "objective.chase.4".
        LocalizationText::show(level->objectiveText.get(),
                               kChaseTexts[size_t(world().random().range(0, 4))]);
    }
    setActive(PoliceCamera, false);
    setActive(MainCamera, true);
}
