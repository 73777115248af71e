/*
 * Makes the car's body kinematic at the start, then polls the level controller each frame and
 * releases the body once IsGameStarted is true. The flag gameStarted makes the release happen once
 * per start.
 */
#include "objectives/stop_and_start_car.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

void StopAndStartCar::describe(engine::TypeBuilder<StopAndStartCar>& t) {
    t.field("car", &StopAndStartCar::car)
        .required("no car is held", {.level = engine::LogLevel::Error})
        .field("gameStarted", &StopAndStartCar::gameStarted)
        .op("StartCar", &StopAndStartCar::StartCar);
}
BUSLINE_COMPONENT(StopAndStartCar);

// Null when the car is unset or has no Rigidbody; both callers check for it.
engine::Rigidbody* StopAndStartCar::body() const {
    return car ? car->getComponent<engine::Rigidbody>() : nullptr;
}

void StopAndStartCar::start() {
    // Clears any value set in the scene, which would otherwise keep update() from ever releasing
    // the car.
    gameStarted = false;
    level_ = world().findObjectOfType<GameplayScript>();
    if (!level_)
        engine::log::error(
            "StopAndStartCar on '{}': the scene has no GameplayScript; the car stays held",
            gameObject().path());
    if (!car) return;
    engine::Rigidbody* rb = body();
    if (!rb) {
        engine::log::error("StopAndStartCar on '{}': '{}' (car) has no Rigidbody; it is not held",
                           gameObject().path(), car->path());
        return;
    }
    // Held whatever the scene says, so a body left dynamic by mistake cannot roll off early.
    rb->setIsKinematic(true);
}

void StopAndStartCar::update() {
    if (gameStarted || !level_ || !level_->IsGameStarted) return;
    StartCar();
}

void StopAndStartCar::StartCar() {
    // Set even when there is no body, so update() stops polling. A direct call releases the car
    // early, without waiting for the level.
    gameStarted = true;
    if (engine::Rigidbody* rb = body()) rb->setIsKinematic(false);
}
