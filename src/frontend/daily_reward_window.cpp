/*
 * Draws the calendar's state into the window and turns a claim into a payment. update() polls the
 * calendar and calls refresh() when the day on offer or the claimed run differs from what was last
 * drawn; otherwise it only rewrites the countdown. A claim runs from ClaimButtonClicked(), through
 * an advert where adverts are offered, to claimed(), which takes the day from the calendar, shows
 * the reward panel, pays and redraws. Cash, buses and levels go to the settings store, while the
 * run itself is kept by the calendar.
 */
#include "frontend/daily_reward_window.h"

#include "core/cash.h"
#include "core/number_format.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "publisher/advert_offer.h"
#include "publisher/constant.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace {

constexpr int kBusCount = 6;

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

// Searches direct children only and returns the first with that name. Null means the tile lacks
// the part, and refresh() then skips it.
engine::GameObject* childNamed(engine::GameObject& o, std::string_view name) {
    for (const auto& c : o.children())
        if (c->name() == name) return c.get();
    return nullptr;
}

// Hours are not wrapped into days: 90061 seconds read 25:01:01.
std::string clockText(int64_t seconds) {
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

void DailyRewardWindow::start() {
    setActive(closeButton2, false);
    setActive(rewardPanel, false);
    refresh();
}

void DailyRewardWindow::update() {
    if (!calendar) return;
    const engine::CalendarStatus s = calendar->status();
    // The clock moved the calendar on while the window was up (the wait ran out, or 48 hours
    // passed and the run starts again at day 1): show what the claim would pay now.
    if (s.availableDay != shownDay_ || (s.restarted ? 0 : s.runDay) != shownClaimedUpTo_) {
        // refresh() records the two values compared above, so this branch runs once per change and
        // not on every frame.
        refresh();
        return;
    }
    // With a reward waiting the status line holds a fixed sentence, so there is no countdown to
    // rewrite.
    if (ready) return;
    if (statusText)
        statusText->text = chinese()
            ? fmt::format("{0} 回来领取下一个奖励", clockText(s.secondsLeft))
            : fmt::format("Come back in {0} for your next reward", clockText(s.secondsLeft));
}

void DailyRewardWindow::refresh() {
    if (!calendar) return;
    const engine::CalendarStatus s = calendar->status();
    ready = s.availableDay > 0;
    if (claimButton) claimButton->interactable = ready;
    setActive(readyBadge, ready);
    if (statusText) {
        if (ready)
            statusText->text = chinese() ? "你可以领取你的报酬了!" : "You can collect your payment now!";
        else
            statusText->text = chinese()
                ? fmt::format("{0} 回来领取下一个奖励", clockText(s.secondsLeft))
                : fmt::format("Come back in {0} for your next reward", clockText(s.secondsLeft));
    }
    // The days of this run: claimed up to runDay, the next one lit.
    const int claimedUpTo = s.restarted ? 0 : s.runDay;
    // update() compares against these two and has to derive the claimed day in the same way, with
    // 0 for a restarted run; if the two differed, it would redraw everything on each frame.
    shownDay_ = s.availableDay;
    shownClaimedUpTo_ = claimedUpTo;
    // While the player waits, the next day wraps at the end of the calendar: with 7 rewards, 3
    // claimed gives day 4, and 7 claimed gives 7 % 7 + 1 = 1. The lower bound of 1 keeps an empty
    // calendar from dividing by zero.
    const int next = ready ? s.availableDay : claimedUpTo % std::max<int>(1, int(calendar->rewards.size())) + 1;
    for (size_t i = 0; i < days.size(); ++i) {
        if (!days[i]) continue;
        engine::GameObject& tile = *days[i];
        const int day = int(i) + 1;
        const engine::DailyReward* r = calendar->reward(day);
        // A tile with no reward behind it is hidden, so the scene may hold more tiles than the
        // calendar has days.
        tile.setActive(r != nullptr);
        if (!r) continue;
        if (auto* pic = childNamed(tile, "Picture"))
            if (auto* img = pic->getComponent<engine::Image>()) img->sprite = r->picture;
        if (auto* amount = childNamed(tile, "Amount"))
            if (auto* t = amount->getComponent<engine::Text>())
                t->text = r->amount >= 1 ? formatN0(r->amount) : r->unit;
        // The lit day is not ticked. After 7 of 7 days, while waiting for day 1, tile 1 is lit and
        // tiles 2 to 7 keep their ticks.
        if (auto* mark = childNamed(tile, "Claimed")) mark->setActive(day <= claimedUpTo && day != next);
        if (auto* lit = childNamed(tile, "Next")) lit->setActive(day == next);
    }
}

void DailyRewardWindow::Open() {
    setActive(calendarWindow, true);
    refresh();
}

void DailyRewardWindow::CloseButtonClicked() {
    setActive(calendarWindow, false);
}

void DailyRewardWindow::CloseRewardPanel() {
    setActive(rewardPanel, false);
    if (!stayOpen) setActive(calendarWindow, false);
}

void DailyRewardWindow::ClaimButtonClicked() {
    if (!calendar) return;
    // Asked before the advert starts, so the player does not watch one for a day already claimed.
    if (calendar->status().availableDay == 0) {
        engine::log::info("DailyRewardWindow: the reward of the day is claimed already");
        refresh();
        return;
    }
    // Without adverts (the desktop edition) the reward of the day is simply handed out.
    if (!AdvertOffer::advertsOffered(world())) {
        claimed();
        return;
    }
    Constant::instance().openVideo([this] { claimed(); }, this);
}

void DailyRewardWindow::claimed() {
    if (!calendar) return;
    // The advert can end after the day turned or a second claim went through: pay only what the
    // calendar hands out now.
    const int day = calendar->claim();
    ready = false;
    // When the claimed day has no reward, nothing is shown or paid, but the window is still
    // redrawn below.
    if (const engine::DailyReward* r = calendar->reward(day)) {
        setActive(rewardPanel, true);
        if (rewardImage) rewardImage->sprite = r->picture;
        if (rewardText) rewardText->text = message(*r);
        payOut(*r);
    }
    refresh();
}

// An amount of 500 with the unit "Coins" gives "You Got 500 Coins!"; below 1 the number is left
// out. The amount is written in plain digits here, while the tiles go through formatN0().
std::string DailyRewardWindow::message(const engine::DailyReward& r) const {
    if (r.amount >= 1)
        return chinese() ? fmt::format("获得 {0} {1}!", r.amount, r.unit)
                         : fmt::format("You Got {0} {1}!", r.amount, r.unit);
    return chinese() ? fmt::format("获得 {0}!", r.unit) : fmt::format("You Got {0}!", r.unit);
}

// The exact text of the unit picks the payment, capitals included, so the calendar's data must
// spell it as it is here.
void DailyRewardWindow::payOut(const engine::DailyReward& r) {
    engine::SettingsStore& prefs = world().prefs();
    if (r.unit == "Coins") {
        const int32_t cash = changeCash(prefs, r.amount);
        if (cashText) cashText->text = "$ " + formatN0(cash);
    } else if (r.unit == "Vehicle") {
        // Here the amount is a bus number, not a count: 3 marks bus 3 as owned. Giving a bus the
        // player already has just stores the 1 again.
        if (r.amount < 1 || r.amount > kBusCount) {
            engine::log::warn("DailyRewardWindow: there is no bus {} to give (buses 1 to {})",
                              r.amount, kBusCount);
            return;
        }
        prefs.setInt(PrefKeys::busOwned(r.amount), 1);
    } else if (r.unit == "Level") {
        if (r.amount < 1) return;
        // Level 1 is always open, so the levels given come on top of it even on a fresh store.
        const int64_t unlocked = int64_t(std::max(1, prefs.getInt(PrefKeys::TotalLevelsUnlocked, 1))) + r.amount;
        // The sum is made in 64 bits and capped at the largest int32_t, so a huge amount cannot
        // wrap to a negative count. On a fresh store an amount of 2 gives 1 + 2 = 3 open levels.
        prefs.setInt(PrefKeys::TotalLevelsUnlocked,
                     int32_t(std::min<int64_t>(unlocked, std::numeric_limits<int32_t>::max())));
        // Sent after the count is stored, because RemoveLevelLocked() reads it back. A hidden
        // panel needs no message: LevelSelectionScript::onEnable() reads the count when it shows.
        if (levelPanel && levelPanel->activeInHierarchy()) levelPanel->sendMessage("RemoveLevelLocked");
    }
}

// Read from the store on each call, so a language switch reaches the next text that is written.
bool DailyRewardWindow::chinese() const {
    return world().prefs().getString(PrefKeys::Lang, "") == "zh";
}

void DailyRewardWindow::describe(engine::TypeBuilder<DailyRewardWindow>& t) {
    t.field("calendar", &DailyRewardWindow::calendar)
        .required("no reward can be claimed")
        .field("calendarWindow", &DailyRewardWindow::calendarWindow)
        .field("rewardPanel", &DailyRewardWindow::rewardPanel)
        .field("rewardText", &DailyRewardWindow::rewardText)
        .field("rewardImage", &DailyRewardWindow::rewardImage)
        .field("claimButton", &DailyRewardWindow::claimButton)
        .field("closeButton", &DailyRewardWindow::closeButton)
        .field("closeButton2", &DailyRewardWindow::closeButton2)
        .field("rewardCloseButton", &DailyRewardWindow::rewardCloseButton)
        .field("statusText", &DailyRewardWindow::statusText)
        .field("cashText", &DailyRewardWindow::cashText)
        .field("levelPanel", &DailyRewardWindow::levelPanel)
        .field("days", &DailyRewardWindow::days)
        .field("readyBadge", &DailyRewardWindow::readyBadge)
        .field("stayOpen", &DailyRewardWindow::stayOpen)
        .field("ready", &DailyRewardWindow::ready)
        .op("Open", &DailyRewardWindow::Open)
        .op("CloseButtonClicked", &DailyRewardWindow::CloseButtonClicked)
        .op("ClaimButtonClicked", &DailyRewardWindow::ClaimButtonClicked)
        .op("CloseRewardPanel", &DailyRewardWindow::CloseRewardPanel);
}
BUSLINE_COMPONENT(DailyRewardWindow);
