#pragma once
// The star rows of the level panel: one group per level (up to ten), each with its star images
// as children 1, 2, 3 (child 0 is the row's backing). Groups from "Levels Unlocked" on are
// hidden; each shown group lights as many stars as "scene<n>Stars" says.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <vector>

class LevelSelectionStarScript : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> starGroups;  // entry i: level i + 1

    void start() override;
    static void describe(engine::TypeBuilder<LevelSelectionStarScript>& t);
};
