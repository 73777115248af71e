/*
 * Fades the day and night loops by volume alone: each frame the scene's night flag picks which one
 * aims for the full level while the other aims for silence.
 */
#include "vehicle/cab_ambience.h"

#include "core/player_pref_tags.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

void CabAmbience::describe(engine::TypeBuilder<CabAmbience>& t) {
    t.field("daySound", &CabAmbience::daySound)
        .field("nightSound", &CabAmbience::nightSound)
        .field("rain", &CabAmbience::rain)
        .field("snow", &CabAmbience::snow)
        .field("volume", &CabAmbience::volume)
        .field("underWeather", &CabAmbience::underWeather)
        .field("fadeRate", &CabAmbience::fadeRate);
}
BUSLINE_COMPONENT(CabAmbience);

void CabAmbience::update() {
    const float dt = world().time().deltaTime();
    const bool weather = (rain && rain->activeInHierarchy()) || (snow && snow->activeInHierarchy());
    const float loud = volume * (weather ? underWeather : 1.0f);
    const bool night = PlayerPrefTags::isNightScene;
    for (auto [source, on] :
         {std::pair{daySound.get(), !night}, std::pair{nightSound.get(), night}}) {
        if (!source) continue;
        float target = on ? loud : 0.0f;
        float v = source->volume();
        // Capping the step at the remaining distance keeps a loop from swinging past its target.
        // With fadeRate 0.5 and a 0.02 s frame it moves 0.01, or 0.004 if only that is left.
        float step = std::min(dt * fadeRate, std::abs(target - v));
        source->setVolume(v + (target > v ? step : -step));
    }
}
