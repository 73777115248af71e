/*
 * Runs the vehicle change as a chain of steps. The trigger sets startFilling, update() fills the
 * bar while the vehicle stands still, and a full bar calls MakeReadyAnimation(), which swaps
 * cameras and cars and schedules PlayNow(). From then on update() watches the double's animator
 * and calls SwitchCar() at the end state. The flags isParked and isCarSwitched keep update() from
 * starting the first and last steps twice.
 */
#include "objectives/switch_to_truck.h"

#include "core/pref_keys.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

namespace {
// An empty bar takes about 3.3 seconds to fill (1 / 0.3).
constexpr float kFillPerSecond = 0.3f;
constexpr float kStandingStill = 1.0f;
constexpr float kPlayDelay = 0.5f;
constexpr const char* kEndState = "End";
}  // namespace

void SwitchToTruck::describe(engine::TypeBuilder<SwitchToTruck>& t) {
    t.field("startFilling", &SwitchToTruck::startFilling)
        .field("isParked", &SwitchToTruck::isParked)
        .field("parkingfill", &SwitchToTruck::parkingfill)
        .field("Car", &SwitchToTruck::Car)
        .field("FakeCar", &SwitchToTruck::FakeCar)
        .field("FakeCar2", &SwitchToTruck::FakeCar2)
        .field("FinalParking", &SwitchToTruck::FinalParking)
        .field("playerDot", &SwitchToTruck::playerDot)
        .field("closeGate", &SwitchToTruck::closeGate)
        .field("openGate", &SwitchToTruck::openGate)
        .field("MainCamera", &SwitchToTruck::MainCamera)
        .field("ParkingCamera", &SwitchToTruck::ParkingCamera)
        .field("isCarSwitched", &SwitchToTruck::isCarSwitched)
        .op("MakeReadyAnimation", &SwitchToTruck::MakeReadyAnimation)
        .op("PlayNow", &SwitchToTruck::PlayNow)
        .op("SwitchCar", &SwitchToTruck::SwitchCar);
}
BUSLINE_COMPONENT(SwitchToTruck);

namespace {
void show(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}
}  // namespace

void SwitchToTruck::start() {
    // All three flags are cleared, so values set in the scene do not count.
    isCarSwitched = false;
    startFilling = false;
    isParked = false;
    if (!parkingfill)
        engine::log::warn("SwitchToTruck on '{}': no parkingfill bar; the bay cannot fill",
                          gameObject().path());
    if (!FakeCar || !FakeCar->getComponent<engine::Animator>())
        engine::log::warn("SwitchToTruck on '{}': FakeCar has no Animator; the change cannot play",
                          gameObject().path());
}

void SwitchToTruck::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Car")) startFilling = true;
}

void SwitchToTruck::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Car")) startFilling = false;
}

void SwitchToTruck::update() {
    if (parkingfill) {
        // The speed comes from the settings store, not from the vehicle; a missing entry reads as
        // 0 and so counts as standing still.
        const float speed = world().prefs().getFloat(PrefKeys::CarSpeed, 0.0f);
        if (startFilling && !isParked && speed < kStandingStill) {
            // The full bar is noticed on the frame after the one that filled it.
            if (parkingfill->fillAmount() < 1)
                parkingfill->setFillAmount(parkingfill->fillAmount() +
                                           world().time().deltaTime() * kFillPerSecond);
            else
                MakeReadyAnimation();
        } else {
            // Moving, leaving or being parked empties the bar at once; partial progress is not
            // kept.
            parkingfill->setFillAmount(0);
        }
    }
    // Checked apart from the bar, so it also works without one. An inactive double is ignored,
    // which holds this back until MakeReadyAnimation() has shown it, if it starts hidden.
    if (FakeCar && FakeCar->activeInHierarchy() && !isCarSwitched)
        if (auto* animator = FakeCar->getComponent<engine::Animator>();
            animator && animator->currentStateName(0) == kEndState)
            SwitchCar();
}

void SwitchToTruck::MakeReadyAnimation() {
    if (auto* mesh = getComponent<engine::MeshRenderer>()) mesh->setEnabled(false);
    show(MainCamera, false);
    show(ParkingCamera, true);
    show(Car, false);
    show(FakeCar, true);
    // Stops the filling for good: nothing but start() clears it.
    isParked = true;
    // The double stands in view for half a second before its animator is enabled.
    invoke("PlayNow", kPlayDelay);
}

void SwitchToTruck::PlayNow() {
    if (auto* animator = FakeCar ? FakeCar->getComponent<engine::Animator>() : nullptr)
        animator->setEnabled(true);
    else
        engine::log::error("SwitchToTruck on '{}': FakeCar has no Animator to play the change",
                           gameObject().path());
}

// Shows the new vehicle and the main camera before sending the messages, so both are switched on
// by the time the game is told of the change.
void SwitchToTruck::SwitchCar() {
    show(FakeCar, false);
    show(FakeCar2, true);
    show(ParkingCamera, false);
    show(MainCamera, true);
    // Keeps update() from calling this again while the animator stays in its end state.
    isCarSwitched = true;
    show(FinalParking, true);
    show(playerDot, true);
    show(openGate, false);
    show(closeGate, true);
    // A missing MAIN is logged, but the rest of the change still goes through.
    if (engine::GameObject* main = world().find("MAIN"))
        main->sendMessage("ChangeFinalTruck");
    else
        engine::log::error("SwitchToTruck on '{}': no object named 'MAIN' to hand the truck to",
                           gameObject().path());
    if (MainCamera) MainCamera->sendMessage("ChangeTargetWithCar");
    // The method carries on after its own object is deactivated, so the checkpoint below is still
    // written.
    gameObject().setActive(false);
    world().prefs().setInt(PrefKeys::CheckPointStatus, 1);
}
