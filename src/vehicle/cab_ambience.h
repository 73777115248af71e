#pragma once
// The world heard from the driver's seat under the engine: the town by day or the night's
// crickets, chosen by the level's weather (night scenes), and held lower while rain drums on the
// roof or the snow's wind blows (those two are heard from the weather effects themselves). Each
// loop moves toward its volume at `fadeRate` a second.
#include "engine/audio/audio_source.h"
#include "engine/registry/registry.h"
#include "engine/scene/component.h"

class CabAmbience : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> daySound;
    engine::Ref<engine::AudioSource> nightSound;
    engine::Ref<engine::GameObject> rain;
    engine::Ref<engine::GameObject> snow;
    float volume = 0.35f;
    float underWeather = 0.4f;  // the share left while it rains or snows
    float fadeRate = 0.5f;

    void update() override;
    static void describe(engine::TypeBuilder<CabAmbience>& t);
};
