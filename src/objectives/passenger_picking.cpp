/*
 * Runs one boarding scene from a filled bar to the next objective, leaving the shared mechanics to
 * passenger_stop. The trigger handlers maintain startFilling, update feeds the bar, and once it is
 * full PickPassenger hides the controls, the arrow and the driven bus and brings in the cut-scene
 * objects. It also schedules PassengerPickingComplete, which reverses the swap, redirects the
 * guidance and destroys the stop. isParked is set at the start of that scene and not cleared again
 * here.
 */
#include "objectives/passenger_picking.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/base/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"
#include "objectives/arrow_handler_script.h"
#include "objectives/passenger_stop.h"

#include "publisher/localization_text.h"

#include <array>

namespace {

// The language table's boarding texts.
constexpr std::array<const char*, 4> kBoardedTexts = {
    "objective.boarded.1",
    "objective.boarded.2",
    "objective.boarded.3",
    "objective.boarded.4",
};

// Unset references are skipped, so one missing object does not stop the rest of the sequence.
void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void PassengerPicking::describe(engine::TypeBuilder<PassengerPicking>& t) {
    t.field("startFilling", &PassengerPicking::startFilling)
        .field("isParked", &PassengerPicking::isParked)
        .field("parkingfill", &PassengerPicking::parkingfill)
        .required("the stop cannot fill")
        .field("PlayerTaxi", &PassengerPicking::PlayerTaxi)
        .required("the bus is neither hidden nor held during the scene")
        .field("FakeCar", &PassengerPicking::FakeCar)
        .required("no cut-scene bus is shown")
        .field("MainCamera", &PassengerPicking::MainCamera)
        .required("the driving camera is not switched")
        .field("PassengerPickingCamera", &PassengerPicking::PassengerPickingCamera)
        .required("no cut-scene camera is shown")
        .field("Passenger", &PassengerPicking::Passenger)
        .required("nobody boards")
        .field("DropPosition", &PassengerPicking::DropPosition)
        .required("the guidance has no destination")
        .field("arrow", &PassengerPicking::arrow)
        .required("the guidance arrow is not hidden during the scene")
        .op("PickPassenger", &PassengerPicking::PickPassenger)
        .op("PassengerPickingComplete", &PassengerPicking::PassengerPickingComplete);
}
BUSLINE_COMPONENT(PassengerPicking);

void PassengerPicking::start() {
    // These checks only log; the stop carries on with whatever the scene provides.
    const passenger_stop::Checks check{*this, "PassengerPicking"};
    check.playerTaxi(PlayerTaxi.get());
    check.clip(FakeCar.get(), "FakeCar", "the boarding scene ends at once");
    check.passengerWalk(Passenger.get(), "Passenger");
    check.controller();
    if (parkingfill) parkingfill->setFillAmount(0);
}

void PassengerPicking::onTriggerEnter(engine::Collider& other) {
    passenger_stop::onVolume(other, true, startFilling, parkingfill.get());
}

void PassengerPicking::onTriggerExit(engine::Collider& other) {
    passenger_stop::onVolume(other, false, startFilling, parkingfill.get());
}

void PassengerPicking::update() {
    // The call sets isParked, so from the next frame fill returns false and the scene is not
    // started again.
    if (passenger_stop::fill(*this, parkingfill.get(), startFilling, isParked)) PickPassenger();
}

void PassengerPicking::PickPassenger() {
    if (isParked) return;
    if (GameplayScript* level = GameplayScript::gsh.get()) level->HideControls();
    setActive(arrow, false);
    isParked = true;
    passenger_stop::swapToCutScene(PlayerTaxi.get(), FakeCar.get(), true);
    if (parkingfill) parkingfill->setFillAmount(0);
    setActive(MainCamera, false);
    setActive(PassengerPickingCamera, true);
    // Only the marker's rendering is turned off; the object itself has to last until
    // PassengerPickingComplete has run.
    if (auto* marker = getComponent<engine::MeshRenderer>()) marker->setEnabled(false);
    passenger_stop::walk(Passenger.get(), false);
    // The countdown keeps running through the boarding.
    invoke("PassengerPickingComplete", passenger_stop::clipLength(*this, FakeCar.get()));
}

// Runs when the length of FakeCar's clip has passed, whatever the passenger is doing: a 6 second
// clip brings it 6 seconds after PickPassenger, and a missing clip gives a delay of 0.
void PassengerPicking::PassengerPickingComplete() {
    // PickPassenger switched the arrow off, so it is active again before its guidance component is
    // told to change target.
    setActive(arrow, true);
    // Nothing else tells the guidance arrow that she is aboard, so it turns to her destination.
    if (auto* guidance = arrow ? arrow->getComponent<ArrowHandlerScript>() : nullptr)
        guidance->ChangeTargetTransform();
    setActive(Passenger, false);
    passenger_stop::swapToCutScene(PlayerTaxi.get(), FakeCar.get(), false);
    setActive(MainCamera, true);
    setActive(PassengerPickingCamera, false);
    setActive(DropPosition, true);
    // The pointer is turned only when both it and DropPosition exist. The error covers just the
    // missing pointer, since DropPosition is already declared required.
    if (engine::GameObject* pointer = world().find("arrowP"); pointer && DropPosition)
        pointer->sendMessage("ChangeToEndTarget", engine::Ref<engine::GameObject>(DropPosition));
    else if (!pointer)
        engine::log::error(
            "PassengerPicking on '{}': no active object \"arrowP\"; the guidance "
            "pointer keeps its target",
            gameObject().path());
    if (GameplayScript* level = GameplayScript::gsh.get()) {
        // The bound 4 is the size of kBoardedTexts, and the two have to change together. The text
        // is set before the dialog is shown, so it opens with the new sentence.
        LocalizationText::show(level->objectiveText.get(),
                               kBoardedTexts[size_t(world().random().range(0, 4))]);
        level->ShowObjectiveDialog();
    }
    world().destroy(&gameObject());
}
