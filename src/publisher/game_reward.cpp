/*
 * Each button in btns starts the same countdown, which update() advances by frame time until the
 * offer returns.
 */
#include "publisher/game_reward.h"

#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/scene/world.h"

void GameReward::start() {
    // Listeners hold a Ref rather than a bare this, so a click after this component is destroyed
    // does nothing.
    for (auto& b : btns)
        if (b) b->addListener([self = engine::Ref<GameReward>(this)] {
            if (self) self->used();
        });
}

void GameReward::used() {
    isShow = true;
    if (RewardProps) RewardProps->setActive(false);
}

void GameReward::update() {
    // isShow is true while the offer is hidden, so time stands still otherwise.
    if (!isShow) return;
    time += world().time().deltaTime();
    if (time >= hideSeconds) {
        isShow = false;
        if (RewardProps) RewardProps->setActive(true);
        time = 0;
    }
}

void GameReward::describe(engine::TypeBuilder<GameReward>& t) {
    t.field("btns", &GameReward::btns)
        .field("RewardProps", &GameReward::RewardProps)
        .field("time", &GameReward::time)
        .field("isShow", &GameReward::isShow)
        .field("hideSeconds", &GameReward::hideSeconds);
}
BUSLINE_COMPONENT(GameReward);
