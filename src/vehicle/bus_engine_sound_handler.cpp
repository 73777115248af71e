#include "vehicle/bus_engine_sound_handler.h"

#include "core/pref_keys.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

void BusEngineSoundHandler::describe(engine::TypeBuilder<BusEngineSoundHandler>& t) {
    t.field("busEngineSound", &BusEngineSoundHandler::busEngineSound)
        .field("speed", &BusEngineSoundHandler::speed);
}
BUSLINE_COMPONENT(BusEngineSoundHandler);

void BusEngineSoundHandler::update() {
    speed = world().prefs().getFloat(PrefKeys::CarSpeed, 0.0f);
    if (!busEngineSound) return;
    float dt = world().time().deltaTime();
    float volume = busEngineSound->volume();
    // The source keeps the volume within 0..1.
    if (speed > 5 && volume < 0.2f)
        busEngineSound->setVolume(volume + dt);
    else
        busEngineSound->setVolume(volume - dt);
}
