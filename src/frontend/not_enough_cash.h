#pragma once
// Sits on the showroom's not-enough-cash dialog: each time the dialog shows, the publisher shows
// the same words as a tip, in the player's language.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class NotEnoughCash : public engine::Component {
  public:
    void onEnable() override;
    static void describe(engine::TypeBuilder<NotEnoughCash>& t);
};
