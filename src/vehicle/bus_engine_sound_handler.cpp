#include "vehicle/bus_engine_sound_handler.h"

#include "core/pref_keys.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <cmath>

void BusEngineSoundHandler::describe(engine::TypeBuilder<BusEngineSoundHandler>& t) {
    t.field("busEngineSound", &BusEngineSoundHandler::busEngineSound)
        .field("speed", &BusEngineSoundHandler::speed)
        .field("idleSound", &BusEngineSoundHandler::idleSound)
        .field("idleVolume", &BusEngineSoundHandler::idleVolume)
        .field("idleVolumeAtSpeed", &BusEngineSoundHandler::idleVolumeAtSpeed)
        .field("topSpeed", &BusEngineSoundHandler::topSpeed)
        .field("pitchAtRest", &BusEngineSoundHandler::pitchAtRest)
        .field("pitchAtTopSpeed", &BusEngineSoundHandler::pitchAtTopSpeed)
        .field("fullSpeedVolume", &BusEngineSoundHandler::fullSpeedVolume)
        .field("pitchLag", &BusEngineSoundHandler::pitchLag);
}
BUSLINE_COMPONENT(BusEngineSoundHandler);

float BusEngineSoundHandler::load(float carSpeed) const {
    if (!(topSpeed > 0)) return 0;
    return std::clamp(carSpeed / topSpeed, 0.0f, 1.0f);
}

float BusEngineSoundHandler::targetPitch(float carSpeed) const {
    return pitchAtRest + (pitchAtTopSpeed - pitchAtRest) * load(carSpeed);
}

float BusEngineSoundHandler::runCeiling(float carSpeed) const {
    float above = topSpeed > 5 ? std::clamp((carSpeed - 5) / (topSpeed - 5), 0.0f, 1.0f) : 0.0f;
    return 0.2f + (fullSpeedVolume - 0.2f) * above;
}

// The engine is on once the start has let go of the body; a vehicle without a body always runs.
bool BusEngineSoundHandler::engineRunning() const {
    auto* body = getComponent<engine::Rigidbody>();
    return !body || !body->isKinematic();
}

void BusEngineSoundHandler::update() {
    speed = world().prefs().getFloat(PrefKeys::CarSpeed, 0.0f);
    float dt = world().time().deltaTime();
    // Eased, so a gear of the pedal or a bump heard in the speed does not jerk the note.
    float ease = pitchLag > 0 ? 1 - std::exp(-dt / pitchLag) : 1.0f;
    if (busEngineSound) {
        float volume = busEngineSound->volume();
        // The source keeps the volume within 0..1.
        if (speed > 5 && volume < runCeiling(speed))
            busEngineSound->setVolume(volume + dt);
        else
            busEngineSound->setVolume(volume - dt);
        float pitch = busEngineSound->pitch();
        busEngineSound->setPitch(pitch + (targetPitch(speed) - pitch) * ease);
    }
    if (idleSound) {
        float target =
            engineRunning() ? idleVolume + (idleVolumeAtSpeed - idleVolume) * load(speed) : 0.0f;
        float volume = idleSound->volume();
        float step = std::min(dt, std::abs(target - volume));
        idleSound->setVolume(volume + (target > volume ? step : -step));
        // The idle note lifts a little with the revolutions, a third of the driving loop's rise.
        float pitch = idleSound->pitch();
        float idleTarget = 1 + (targetPitch(speed) - pitchAtRest) / 3;
        idleSound->setPitch(pitch + (idleTarget - pitch) * ease);
    }
}
