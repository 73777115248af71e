#pragma once
// The showroom, the bus panel of the menu: six buses side by side on a carousel, `spacing` units
// apart, bus 1 first. The arrows roll the carousel one bus along (presses during a roll are
// ignored); browsing onto an owned bus selects it ("Selected Bus"); a locked bus shows its padlock
// and price and can be bought with cash ("XP"). Rewarded adverts pay `advertCash` or unlock every
// bus. Confirming starts the level through the loading overlay.
//
// The add-on buses (core/addon_buses.h) join the carousel after the built-in ones when the panel
// wakes: each gets a stand copied from bus 1's with its own model on the turntable, a stats panel
// copied from bus 1's with its own name and numbers, and its price. `addonNote` says how many
// add-ons were skipped (their reasons are in the log).
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <vector>

class oneScene;

class TaxiSelectionScript : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef buses;  // the carousel; its children are the bus models
    engine::Ref<engine::Image> leftButton;
    engine::Ref<engine::Image> rightButton;
    std::vector<ObjectRef> Stats;  // entry n - 1: the stats panel of bus n
    std::vector<int> cost;         // entry n - 1: the price of bus n
    engine::Ref<engine::Text> XPText;
    engine::Ref<engine::Text> costText;
    ObjectRef lockedImg;
    ObjectRef SelectButton;
    engine::Ref<engine::Button> unlockAllButton;
    ObjectRef notEnoughcashDialogue;
    ObjectRef loading;
    ObjectRef buttonClickSound;
    ObjectRef slidersound;
    ObjectRef MM;
    engine::Ref<oneScene> oneSceneHandler;
    std::string cashPrefix = "$ ";
    float notEnoughCashSeconds = 3;
    int advertCash = 1500;  // what a watched advert for cash pays
    float spacing = 25;     // from one bus to the next on the carousel
    engine::Ref<engine::Text> addonNote;  // empty unless an add-on bus was skipped

    void awake() override;
    void start() override;

    void LeftNavButton_OnClick();
    void RightNavButton_OnClick();
    void BuyButtonClicked();
    void SelectButtonClicked();
    void BackButtonClicked();
    void VideoButtonClicked();
    void unlockAllBuses();
    void updateBusMovingFlag() { isMovingBus_ = false; }
    void EarnReward();
    void RewardedVideoComplete() { EarnReward(); }

    int selectedBusNum() const { return selectedBusNum_; }
    bool isMovingBus() const { return isMovingBus_; }
    static void describe(engine::TypeBuilder<TaxiSelectionScript>& t);

  private:
    int busCount() const;
    void addAddonBuses();
    void showAddonName();
    int price(int bus) const;
    void showCash();
    void checkLock();
    void roll(float dx);
    void setNavEnabled(const engine::Ref<engine::Image>& arrow, bool enabled);
    engine::Routine notEnoughCash();

    int selectedBusNum_ = 1;
    bool isMovingBus_ = false;
};
