#pragma once
// A waterfall over the road: while the bus is under it, a splash overlay covers the screen and the
// waterfall roars. A second after the bus leaves, the overlay's state machine fades it out and the
// sound stops; five seconds later the overlay is put back to its opaque, hidden resting state.
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class waterFallSplash : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Splash;  // the overlay: an Image and an Animator
    engine::Ref<engine::AudioSource> Waterfallsound;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    // Delayed calls: the fade and silence after leaving, then the reset.
    void HideSplash();
    void ResetSplash();

    static void describe(engine::TypeBuilder<waterFallSplash>& t);
};
