#pragma once
// Fades the engine loop in while the bus is moving and out while it stands: towards 0.2 at one
// unit of volume per second above 5 on "CarSpeed", down to silence at 5 or below.
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class BusEngineSoundHandler : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> busEngineSound;
    float speed = 0;

    void update() override;
    static void describe(engine::TypeBuilder<BusEngineSoundHandler>& t);
};
