#pragma once
// The level panel: the career levels as buttons, each under a lock overlay until it is unlocked.
// "TotalLevelsUnlocked" counts the playable levels from level 1. Picking a level stores it as
// "CurrentLevel" and moves on to the bus panel; a rewarded advert unlocks every level at once.
// A lock covers its button, so a locked level cannot be pressed; the overlays are only ever
// hidden here.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <vector>

class oneScene;

class LevelSelectionScript : public engine::Component {
  public:
    static constexpr int kLevels = 25;

    std::vector<engine::Ref<engine::GameObject>> Locks;  // entry i covers level i + 1
    engine::Ref<engine::GameObject> buttonClickSound;
    engine::Ref<engine::GameObject> MM;
    engine::Ref<oneScene> changeScene;
    engine::Ref<engine::GameObject> unlockbutton;

    void onEnable() override;
    void start() override;

    void LevelButtonClicked(int level);
    void BackButtonClicked();
    void unlockAllLevels();
    void LevelUnlocking();
    void RemoveLevelLocked();

    int totalLevelsUnlocked() const { return totalLevelsUnlocked_; }
    int selectedlevel() const { return selectedlevel_; }
    static void describe(engine::TypeBuilder<LevelSelectionScript>& t);

  private:
    void hideLocks(int count);
    int totalLevelsUnlocked_ = 1;
    int selectedlevel_ = 0;
};
