#pragma once
// The proving ground with the physics' own reference bus (assets/templates/proving_bus.json) in
// place of the game's bus, so that these tests measure the physics and the vehicle package, not
// the game's current tuning of its bus.
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

inline engine::GameObject* loadProvingGroundWithReferenceBus(engine::World& world) {
    bool loaded = world.loadSceneFile(world.assets() / "scenes" / "ProvingGround.json",
                                      "ProvingGround");
    EXPECT_TRUE(loaded);
    if (!loaded) return nullptr;
    if (engine::GameObject* gameBus = world.find("Bus")) gameBus->setActive(false);
    return world.instantiateTemplate("proving_bus", {0, 0, 0}, engine::Quat(1, 0, 0, 0));
}
