#pragma once
// The health notice at start-up. Channels that do not require it go straight to the main menu;
// the others keep the notice up for a few seconds first. Every start-up also resets the language
// from the channel, then gives back the one the player chose in the settings dialog, if any
// (LocalizationManager::applyChoice); the publisher row's language switch lasts until the next
// start.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class Health : public engine::Component {
  public:
    engine::Ref<engine::GameObject> health;  // the notice
    float noticeSeconds = 3;

    void start() override;
    void DownHealth();
    static void describe(engine::TypeBuilder<Health>& t);
};
