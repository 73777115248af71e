/*
 * Moves the player between panels and keeps the choices made on the way in the preferences. Button
 * operations report a state code, click, and call show(), the one place that changes which panel
 * is active and records it in current_. Back steps depend on current_ and on the stored "FreeMode"
 * key, so that key has to be right before the bus panel is left.
 */
#include "frontend/one_scene.h"

#include "core/pref_keys.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "frontend/menu_sound.h"
#include "publisher/advert_offer.h"
#include "publisher/constant.h"
#include "ui/ui_animator.h"

#include <utility>

void oneScene::start() {
    engine::SettingsStore& prefs = world().prefs();
    prefs.setInt(PrefKeys::FreeMode, 0);
    // A one-time request to open on the level panel. It is cleared once used, so the next start
    // opens the main menu again. The panel is shown through show() directly, so loading the scene
    // makes no click and reports no state code.
    if (prefs.getInt(PrefKeys::LevelSelection, 0) == 1) {
        show(Panel::Level);
        prefs.setInt(PrefKeys::LevelSelection, 0);
    } else {
        show(Panel::Main);
    }
    inappDialogue_count = prefs.addInt(PrefKeys::InAppCount, 1, 0);
}

void oneScene::show(Panel panel) {
    const ObjectRef* shown = nullptr;
    for (auto [p, o] :
         {std::pair{Panel::Main, &MainMenu}, std::pair{Panel::Mode, &ModeSelection},
          std::pair{Panel::Weather, &WeatherSelection}, std::pair{Panel::Level, &LevelSelection},
          std::pair{Panel::Bus, &BusSelection}}) {
        // Has to be read before setActive() changes it. Only a panel that was hidden is remembered
        // in `shown`, so asking for the open panel again does not replay its scale animation.
        const bool wasShown = *o && (*o)->activeSelf();
        menu::setActive(*o, p == panel);
        if (p == panel && !wasShown) shown = o;
    }
    current_ = panel;
    menu::setActive(MainMenucam, panel == Panel::Main);
    // A panel that comes in settles from a little smaller (its UIAnimator's scale curve), so the
    // change reads as a change rather than a cut.
    if (shown && *shown)
        if (auto* pop = (*shown)->getComponent<UIAnimator>()) pop->Scale();
}

void oneScene::mainMenu() {
    Constant::instance().changeState(1);
    menu::click(buttonClickSound);
    show(Panel::Main);
}

void oneScene::ModeSelectionClicked() {
    Constant::instance().changeState(5);
    menu::click(buttonClickSound);
    show(Panel::Mode);
}

void oneScene::WeatherSelectionClicked() {
    Constant::instance().changeState(7);
    menu::click(buttonClickSound);
    show(Panel::Weather);
}

// Entering by this route always makes the run a career one by writing "FreeMode" = 0. With a
// stored count of 3, 3 % 2 is 1 and the level offer may show; with 4 it stays away and the bus
// panel may make its own offer instead.
void oneScene::levelSelection() {
    Constant::instance().changeState(6);
    menu::click(buttonClickSound);
    show(Panel::Level);
    engine::SettingsStore& prefs = world().prefs();
    prefs.setInt(PrefKeys::FreeMode, 0);
    // The count may have been raised by another visit meanwhile; the stored value decides.
    const int count = prefs.getInt(PrefKeys::InAppCount, 0);
    // An offer is an advert, so an edition without adverts never makes one.
    if (count % 2 != 0 && prefs.getInt(PrefKeys::UnlockLevelsDialogue, 0) != 1 &&
        AdvertOffer::advertsOffered(world()))
        menu::setActive(inappDialogue_Levels, true);
    engine::platform::analyticsEvent("Career Mode Select");
}

// Leaves "FreeMode" as it is, because both routes lead here: levelSelection() has set it to 0, or
// FreeMode() to 1.
void oneScene::BusSelectionScene() {
    Constant::instance().changeState(8);
    menu::click(buttonClickSound);
    show(Panel::Bus);
    engine::SettingsStore& prefs = world().prefs();
    const int count = prefs.getInt(PrefKeys::InAppCount, 0);
    if (count % 2 == 0 && prefs.getInt(PrefKeys::UnlockBusDialogue, 0) != 1 &&
        AdvertOffer::advertsOffered(world()))
        menu::setActive(inappDialogue_Buses, true);
}

void oneScene::CrossLevelsButton() {
    Constant::instance().changeState(9);
    menu::click(buttonClickSound);
    menu::setActive(inappDialogue_Levels, false);
}

void oneScene::CrossBusButton() {
    Constant::instance().changeState(10);
    menu::click(buttonClickSound);
    menu::setActive(inappDialogue_Buses, false);
}

// Works out the target and its code first, then reports, clicks and shows once. On the main menu
// it returns before any of that, so the button is silent there. With "FreeMode" = 1, three presses
// from the bus panel give weather (7), mode (5) and main (1). It calls show() and not the panels'
// own operations, since those would also make offers and write keys.
void oneScene::previousPanel() {
    Panel to = Panel::Main;
    int code = 1;
    switch (current_) {
        case Panel::Main:
            return;
        case Panel::Mode:
            break;
        case Panel::Weather:
        case Panel::Level:
            to = Panel::Mode;
            code = 5;
            break;
        case Panel::Bus:
            if (world().prefs().getInt(PrefKeys::FreeMode, 0) == 1) {
                to = Panel::Weather;
                code = 7;
            } else {
                to = Panel::Level;
                code = 6;
            }
            break;
    }
    Constant::instance().changeState(code);
    menu::click(buttonClickSound);
    show(to);
}

// The four weather buttons end here. Night, for example, stores "Weather" = 2 and then "FreeMode"
// = 1 before the bus panel opens.
void oneScene::weather(int w) {
    world().prefs().setInt(PrefKeys::Weather, w);
    FreeMode();
}

void oneScene::FreeMode() {
    // Written before the bus panel opens, since its Back button reads this key to choose between
    // weather and level.
    world().prefs().setInt(PrefKeys::FreeMode, 1);
    BusSelectionScene();
    engine::platform::analyticsEvent("Free Mode Select");
}

void oneScene::describe(engine::TypeBuilder<oneScene>& t) {
    t.field("MainMenu", &oneScene::MainMenu)
        .field("ModeSelection", &oneScene::ModeSelection)
        .field("WeatherSelection", &oneScene::WeatherSelection)
        .field("LevelSelection", &oneScene::LevelSelection)
        .field("BusSelection", &oneScene::BusSelection)
        .field("MainMenucam", &oneScene::MainMenucam)
        .field("buttonClickSound", &oneScene::buttonClickSound)
        .field("inappDialogue_Levels", &oneScene::inappDialogue_Levels)
        .field("inappDialogue_Buses", &oneScene::inappDialogue_Buses)
        .field("inappDialogue_count", &oneScene::inappDialogue_count)
        .op("mainMenu", &oneScene::mainMenu)
        .op("ModeSelectionClicked", &oneScene::ModeSelectionClicked)
        .op("WeatherSelectionClicked", &oneScene::WeatherSelectionClicked)
        .op("levelSelection", &oneScene::levelSelection)
        .op("BusSelectionScene", &oneScene::BusSelectionScene)
        .op("CrossLevelsButton", &oneScene::CrossLevelsButton)
        .op("CrossBusButton", &oneScene::CrossBusButton)
        .op("Sunny", &oneScene::Sunny)
        .op("RainyDay", &oneScene::RainyDay)
        .op("Night", &oneScene::Night)
        .op("RainyNight", &oneScene::RainyNight)
        .op("FreeMode", &oneScene::FreeMode)
        .op("previousPanel", &oneScene::previousPanel);
}

BUSLINE_COMPONENT(oneScene);
