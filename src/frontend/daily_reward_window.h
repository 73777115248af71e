#pragma once
// The daily-reward window of the main menu, on the daily-reward calendar. It shows the days of
// the calendar (each day's picture and amount, the days claimed in this run ticked, the next one
// lit), a status line ("You can collect your payment now!", or how long until the next reward)
// and a claim button. Claiming plays a rewarded advert (Constant.openVideo); only a watched
// advert claims (an edition without adverts hands the reward out at once), and the claimed
// reward is paid out:
//
//   "Coins"   "XP" += amount, and `cashText` shows "$ " and the new cash;
//   "Vehicle" "Bus" + amount = 1 (buses 1 to 6);
//   "Level"   "TotalLevelsUnlocked" += amount, and `levelPanel` is told "RemoveLevelLocked".
//
// Any other unit is shown but pays nothing. The reward panel then shows the reward's picture and
// "You Got {amount} {unit}!" (Chinese when "lang" is "zh").
#include "engine/calendar/daily_calendar.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class DailyRewardWindow : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    engine::Ref<engine::DailyRewardCalendar> calendar;
    ObjectRef calendarWindow;
    ObjectRef rewardPanel;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Image> rewardImage;
    engine::Ref<engine::Button> claimButton;
    ObjectRef closeButton;
    ObjectRef closeButton2;  // hidden when the window starts
    ObjectRef rewardCloseButton;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Text> cashText;
    ObjectRef levelPanel;
    // Day tiles, day 1 first; each may have children "Picture" (Image), "Amount" (Text),
    // "Claimed" and "Next" (shown or hidden).
    std::vector<ObjectRef> days;
    ObjectRef readyBadge;  // shown while a reward is waiting (on the button that opens the window)
    // Keep the calendar open when the reward panel is closed.
    bool stayOpen = false;
    bool ready = false;

    void start() override;
    void update() override;

    void Open();
    void CloseButtonClicked();
    void ClaimButtonClicked();
    void CloseRewardPanel();

    static void describe(engine::TypeBuilder<DailyRewardWindow>& t);

  private:
    void refresh();
    void claimed();
    void payOut(const engine::DailyReward& reward);
    std::string message(const engine::DailyReward& reward) const;
    bool chinese() const;
    // What the tiles show: the day on offer (0: none) and the last day claimed in the run.
    int shownDay_ = -1;
    int shownClaimedUpTo_ = -1;
};
