#pragma once
// The main menu until the full front-end panels arrive: a home panel with the player's cash and
// the two ways into the game, a level panel with the career levels, and a weather panel for free
// drive. One panel shows at a time. Leaving writes the same keys the full panels write ("FreeMode",
// "CurrentLevel" or "Weather", then "NextScene") and shows the scene's loading overlay, which
// loads the gameplay scene.
//
// A level button's entry i is level i + 1; the number of buttons is the number of levels. Levels
// above "TotalLevelsUnlocked" are locked: their button does not react and a lock picture covers
// it. The back key returns from the level and weather panels to the home panel.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class PlainMenu : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef homePanel;
    ObjectRef levelPanel;
    ObjectRef weatherPanel;
    engine::Ref<engine::Text> cashText;
    std::string cashPrefix = "$ ";
    std::vector<engine::Ref<engine::Button>> levelButtons;
    std::vector<ObjectRef> locks;  // entry i covers the button of level i + 1
    ObjectRef loading;             // the loading overlay, inactive until the menu leaves
    ObjectRef buttonClickSound;

    void start() override;
    void update() override;

    void ShowHome();
    void ShowLevels();
    void ShowWeathers();
    void PlayLevel(int level);
    void FreeDrive(int weather);

    static void describe(engine::TypeBuilder<PlainMenu>& t);

  private:
    enum class Panel { Home, Levels, Weathers };

    void show(Panel panel);
    void refreshCash();
    void refreshLocks();
    int unlockedLevels() const;
    bool leaving() const;
    void leaveFor(const char* scene);
    void playClick();

    Panel shown_ = Panel::Home;
};
