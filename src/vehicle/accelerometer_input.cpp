/*
 * Looks up "MAIN" afresh in each update, so the receiver may appear or be replaced between frames;
 * without one, nothing is sent.
 */
#include "vehicle/accelerometer_input.h"

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

BUSLINE_COMPONENT(AccelerometerInput);

void AccelerometerInput::update() {
    engine::GameObject* main = world().find("MAIN");
    if (!main) return;
    float sideways = world().system<engine::Input>().acceleration().x;
    main->sendMessage("SetSteeringVal", engine::Value(sideways));
}
