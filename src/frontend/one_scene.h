#pragma once
// The panel switcher of the menu scene, which holds every front-end panel at once: main menu,
// mode, weather, level and bus selection. It shows one panel at a time, records the game mode
// ("FreeMode") and, for free drive, the weather ("Weather"), tells the publisher which panel is
// open, and shows one of the two unlock-everything offers now and then: the level offer on odd
// starts of the scene, the bus offer on even ones, each until its advert has been watched.
//
// Career: mode, level (stores "CurrentLevel"), bus, confirm. Free drive: mode, weather (stores
// "Weather" and "FreeMode" = 1), bus, confirm. The panels' Back buttons (`previousPanel`) go one
// step back along that route: bus to level or weather (by "FreeMode"), level and weather to mode,
// mode to the main menu, with the state code of the panel they show and without an offer.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class oneScene : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef MainMenu;
    ObjectRef ModeSelection;
    ObjectRef WeatherSelection;
    ObjectRef LevelSelection;
    ObjectRef BusSelection;
    ObjectRef MainMenucam;  // shown with the main menu only
    ObjectRef buttonClickSound;
    ObjectRef inappDialogue_Levels;
    ObjectRef inappDialogue_Buses;
    int inappDialogue_count = 0;

    void start() override;

    void mainMenu();
    void ModeSelectionClicked();
    void WeatherSelectionClicked();
    void levelSelection();
    void BusSelectionScene();
    void CrossLevelsButton();
    void CrossBusButton();
    void Sunny() { weather(0); }
    void RainyDay() { weather(1); }
    void Night() { weather(2); }
    void RainyNight() { weather(3); }
    void FreeMode();
    void previousPanel();

    static void describe(engine::TypeBuilder<oneScene>& t);

  private:
    enum class Panel { Main, Mode, Weather, Level, Bus };
    void show(Panel panel);
    Panel current_ = Panel::Main;
    void weather(int w);
};
