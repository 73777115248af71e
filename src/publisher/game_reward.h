#pragma once
// Hides a reward offer for a while once it has been used: every button of `btns` hides
// `RewardProps` when clicked, and 30 seconds of game time later the offer shows again.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <vector>

namespace engine {
class Button;
}

class GameReward : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Button>> btns;
    engine::Ref<engine::GameObject> RewardProps;
    float time = 0;
    bool isShow = false;
    float hideSeconds = 30;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<GameReward>& t);

  private:
    void used();
};
