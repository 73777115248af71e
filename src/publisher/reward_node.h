#pragma once
// Where the publisher's native side answers: it sends the named message "RewardSuccess" to the
// object carrying this component when a rewarded advert has been watched to the end. The object
// survives scene loads, so an answer that arrives after a scene change still finds it.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class RewardNode : public engine::Component {
  public:
    // Runs the pending callback of the publisher bridge.
    void RewardSuccess();

    void awake() override;
    static void describe(engine::TypeBuilder<RewardNode>& t);
};
