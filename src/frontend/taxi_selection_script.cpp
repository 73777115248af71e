/*
 * Runs the bus selection screen: a row of buses slides sideways while the stats panel, padlock,
 * price and buttons follow the bus on show. awake() appends the add-on buses and restores the
 * stored selection, then start() slides the row to it. The arrows change selectedBusNum_, roll the
 * row and call checkLock(), which matches the widgets to that bus. Ownership, cash and selection
 * live in the preferences. Bus numbers start at 1, while Stats and cost are indexed from 0.
 */
#include "frontend/taxi_selection_script.h"

#include "core/addon_buses.h"
#include "core/bus_model.h"
#include "core/cash.h"
#include "core/number_format.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/gltf/gltf_model.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/tween/tween.h"
#include "frontend/menu_sound.h"
#include "frontend/one_scene.h"
#include "publisher/constant.h"
#include "publisher/localization_text.h"

#include <algorithm>

// Counts the children of the row, so copies made by addAddonBuses() are included once it has run.
// An empty row still gives 1, which keeps bus 1 a valid selection.
int TaxiSelectionScript::busCount() const {
    return buses ? std::max(1, int(buses->children().size())) : BusModel::count();
}

// Bus 1 reads cost[0]. A result of -1 means no price: either the number is outside the list, which
// is logged, or addAddonBuses() padded the list with -1, which is not.
int TaxiSelectionScript::price(int bus) const {
    if (bus < 1 || size_t(bus) > cost.size()) {
        engine::log::warn("TaxiSelectionScript on '{}': no price for bus {} ({} given)",
                          gameObject().path(), bus, cost.size());
        return -1;
    }
    return cost[size_t(bus - 1)];
}

void TaxiSelectionScript::setNavEnabled(const engine::Ref<engine::Image>& arrow, bool enabled) {
    if (arrow) arrow->setEnabled(enabled);
}

namespace {
engine::Text* textAt(engine::GameObject& panel, std::string_view child) {
    engine::GameObject* o = panel.transform().find(child);
    return o ? o->getComponent<engine::Text>() : nullptr;
}
}  // namespace

// Extends buses, Stats and cost together, so that one number finds a bus in all three. It has to
// run before the selection is checked against busCount(), and a second run would append the
// add-ons again.
void TaxiSelectionScript::addAddonBuses() {
    const AddonBuses::Catalogue& addons = AddonBuses::installed();
    if (addonNote) {
        const size_t n = addons.skipped.size();
        const bool zh = world().prefs().getString(PrefKeys::Lang, "") == "zh";
        addonNote->text = n == 0 ? std::string()
                          : zh ? fmt::format("{} 辆自制巴士无法载入（原因见日志）", n)
                               : fmt::format("{} add-on bus{} could not be loaded: see the log", n,
                                             n == 1 ? "" : "es");
    }
    if (addons.buses.empty() || !buses || buses->children().empty()) return;
    // Bus 1's stand and stats panel are the patterns; the built-in buses come first.
    engine::GameObject* stand = buses->children().front().get();
    engine::GameObject* stats = Stats.empty() ? nullptr : Stats.front().get();
    // Numbering carries on after the built-in buses: with 3 in the row, first is 4 and that add-on
    // stands 3 * spacing along x from bus 1.
    const int first = int(buses->children().size()) + 1;
    for (size_t i = 0; i < addons.buses.size(); ++i) {
        const AddonBuses::Bus& bus = addons.buses[i];
        const int n = first + int(i);
        const engine::Vec3 at = buses->transform().transformPoint(
            stand->transform().localPosition() + engine::Vec3(spacing * float(n - 1), 0, 0));
        engine::GameObject* copy =
            world().instantiate(stand, at, stand->transform().rotation(), buses.get());
        if (!copy) continue;
        copy->setName("Bus" + std::to_string(n));
        // The turntable keeps turning; bus 1 on it makes way for the add-on's model, keeping its
        // wheels, which stand where the add-on has its own and at its radius.
        if (engine::GameObject* spin = copy->transform().find("Spin")) {
            static const char* wheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
            // The add-on's model is created after this loop, so it is not hidden here. Without a
            // Wheels child, set is null and no wheel is placed.
            for (const auto& c : spin->children()) {
                engine::GameObject* set = c->transform().find("Wheels");
                for (const auto& part : c->children())
                    if (part.get() != set) part->setActive(false);
                for (size_t k = 0; set && k < 4; ++k)
                    if (engine::GameObject* w = set->transform().find(wheels[k])) {
                        // Bus 1's wheels stand 5 cm outside the rig's wheel centres.
                        const float out = k % 2 == 0 ? -0.05f : 0.05f;
                        w->transform().setLocalPosition(bus.wheels[k] + engine::Vec3(out, 0, 0));
                        // The scale is relative to a radius of 0.5: a wheelRadius of 0.45
                        // multiplies it by 0.9.
                        w->transform().setLocalScale(w->transform().localScale() *
                                                     (bus.wheelRadius / 0.5f));
                    }
            }
            engine::GameObject* body = world().createObject("Addon_" + bus.folder, spin);
            engine::gltf::instantiate(world(), *bus.model, body);
        }
        if (stats) {
            engine::GameObject* panel =
                world().instantiate(stats, stats->transform().position(),
                                    stats->transform().rotation(), stats->parent());
            if (panel) {
                panel->setName("Stats" + std::to_string(n));
                panel->setActive(false);
                // The copied label still carries bus 1's localisation component. Removing it
                // leaves the text to showAddonName(), which writes the add-on's own name.
                if (engine::Text* name = textAt(*panel, "Name"))
                    if (auto* loc = name->getComponent<LocalizationText>()) {
                        loc->setEnabled(false);
                        world().destroy(loc);
                    }
                if (engine::Text* t = textAt(*panel, "Speed"))
                    t->text = fmt::format("{} km/h", bus.topSpeed);
                if (engine::Text* t = textAt(*panel, "Seats")) t->text = std::to_string(bus.seats);
                if (engine::Text* t = textAt(*panel, "Handling")) {
                    std::string bars;
                    // Makes five marks: a handling of 3 gives three filled and two hollow, and a
                    // value above 5 still gives five filled.
                    for (int k = 0; k < 5; ++k) bars += k < bus.handling ? "●" : "○";
                    t->text = bars;
                }
                while (Stats.size() < size_t(n - 1)) Stats.emplace_back();
                // The padding above puts this panel at index n - 1 even when earlier buses lack
                // one: with 3 built-in buses and 2 panels, one empty entry is added and bus 4 gets
                // index 3.
                Stats.emplace_back(panel);
            }
        }
        while (cost.size() < size_t(n - 1)) cost.push_back(-1);
        // The same padding, with -1, keeps an earlier bus that has no price from taking this
        // one's.
        cost.push_back(bus.price);
    }
}

// Reads the language on each call, so a change shows the next time checkLock() runs. Without an
// add-on or a panel for the number, nothing is written.
void TaxiSelectionScript::showAddonName() {
    const AddonBuses::Bus* bus = BusModel::addon(selectedBusNum_);
    if (!bus || size_t(selectedBusNum_) > Stats.size() || !Stats[size_t(selectedBusNum_ - 1)])
        return;
    if (engine::Text* name = textAt(*Stats[size_t(selectedBusNum_ - 1)], "Name"))
        name->text = bus->name(world().prefs().getString(PrefKeys::Lang, ""));
}

// The add-ons come first because the range check below needs busCount() to include them; otherwise
// a stored add-on bus would fall back to 1. Bus 1 is marked as owned on each run, so empty
// preferences still leave one bus to drive.
void TaxiSelectionScript::awake() {
    addAddonBuses();
    engine::SettingsStore& prefs = world().prefs();
    prefs.setInt(PrefKeys::busOwned(1), 1);
    const int stored = prefs.getInt(PrefKeys::SelectedBus, 1);
    // A stored number outside the fleet (a damaged store, a removed add-on) shows bus 1.
    selectedBusNum_ = BusModel::selected(prefs);
    if (selectedBusNum_ > busCount()) selectedBusNum_ = 1;
    if (stored != selectedBusNum_)
        engine::log::warn("TaxiSelectionScript: stored \"Selected Bus\" {} is bus {}{}", stored,
                          selectedBusNum_,
                          selectedBusNum_ == 1 ? " (not a bus of the fleet; showing 1)" : "");
    for (const ObjectRef& s : Stats) menu::setActive(s, false);
    if (size_t(selectedBusNum_) <= Stats.size()) menu::setActive(Stats[size_t(selectedBusNum_ - 1)], true);
    if (selectedBusNum_ == 1) setNavEnabled(leftButton, false);
    else if (selectedBusNum_ == busCount()) setNavEnabled(rightButton, false);
    // Owning buses 2 and 3 is enough to remove the unlock-all button, even if add-on buses are
    // still locked.
    if (prefs.getInt(PrefKeys::busOwned(2), 0) == 1 && prefs.getInt(PrefKeys::busOwned(3), 0) == 1) {
        if (unlockAllButton) unlockAllButton->gameObject().setActive(false);
        menu::setActive(lockedImg, false);
    }
    menu::music(MM);
}

void TaxiSelectionScript::start() {
    engine::platform::analyticsEvent("Taxi Selection");
    showCash();
    if (buses) {
        engine::tween::Options o;
        o.onCompleteTarget = &gameObject();
        o.onComplete = "updateBusMovingFlag";
        // Bus n needs a shift of -(n - 1) * spacing: for bus 3 that is spacing - 3 * spacing = -2
        // * spacing, and for bus 1 it is 0.
        engine::tween::moveBy(*buses, {spacing - spacing * float(selectedBusNum_), 0, 0}, 1.0f, o);
    }
    checkLock();
}

void TaxiSelectionScript::showCash() {
    if (XPText) XPText->text = cashPrefix + formatN0(world().prefs().getInt(PrefKeys::XP, 0));
}

// Works from selectedBusNum_, so callers change the number first; ownership is read afresh from
// the preferences.
void TaxiSelectionScript::checkLock() {
    const int n = selectedBusNum_;
    for (const ObjectRef& s : Stats) menu::setActive(s, false);
    if (size_t(n) <= Stats.size()) menu::setActive(Stats[size_t(n - 1)], true);
    showAddonName();
    engine::SettingsStore& prefs = world().prefs();
    if (prefs.getInt(BusModel::ownedKey(n), 0) != 0) {
        menu::setActive(lockedImg, false);
        menu::setActive(SelectButton, true);
        if (costText) costText->text.clear();
        // Showing an owned bus is enough to select it, without a press of the Select button.
        BusModel::select(prefs, n);
    } else {
        menu::setActive(lockedImg, true);
        menu::setActive(SelectButton, false);
        const int p = price(n);
        if (costText) costText->text = p < 0 ? std::string() : cashPrefix + formatN0(p);
    }
}

// The move is relative to where the row stands, so a slide begun during another would leave the
// row out of step. The arrow handlers therefore refuse clicks while isMovingBus_ is set. A
// positive dx brings the bus on the left into view.
void TaxiSelectionScript::roll(float dx) {
    isMovingBus_ = true;
    if (!buses) return;
    engine::tween::Options o;
    o.onCompleteTarget = &gameObject();
    // The tween calls back by name, so this string has to match the op registered in describe().
    o.onComplete = "updateBusMovingFlag";
    engine::tween::moveBy(*buses, {dx, 0, 0}, 1.0f, o);
}

// Leaving the last bus turns the right arrow back on, and reaching bus 1 turns the left one off.
// In a row of 3 these happen on separate clicks; in a row of 2 one click does both.
void TaxiSelectionScript::LeftNavButton_OnClick() {
    menu::click(buttonClickSound);
    if (isMovingBus_ || selectedBusNum_ <= 1) return;
    roll(spacing);
    --selectedBusNum_;
    if (selectedBusNum_ == 1) setNavEnabled(leftButton, false);
    if (selectedBusNum_ == busCount() - 1) setNavEnabled(rightButton, true);
    menu::click(slidersound);
    checkLock();
}

void TaxiSelectionScript::RightNavButton_OnClick() {
    menu::click(buttonClickSound);
    if (isMovingBus_ || selectedBusNum_ >= busCount()) return;
    roll(-spacing);
    ++selectedBusNum_;
    if (selectedBusNum_ == busCount()) setNavEnabled(rightButton, false);
    if (selectedBusNum_ == 2) setNavEnabled(leftButton, true);
    menu::click(slidersound);
    checkLock();
}

// Waits as a routine, so the screen keeps running while the message is up. The arrows still work
// meanwhile, so the closing checkLock() follows the bus on show by then, not necessarily the one
// that was too dear.
engine::Routine TaxiSelectionScript::notEnoughCash() {
    menu::setActive(lockedImg, false);
    menu::setActive(notEnoughcashDialogue, true);
    co_await engine::waitSeconds(notEnoughCashSeconds);
    menu::setActive(notEnoughcashDialogue, false);
    // The padlock comes back with the bus still locked, so it can be bought later.
    checkLock();
}

void TaxiSelectionScript::BuyButtonClicked() {
    menu::click(buttonClickSound);
    const int n = selectedBusNum_;
    engine::SettingsStore& prefs = world().prefs();
    if (prefs.getInt(BusModel::ownedKey(n), 0) != 0) return;  // owned already: nothing to pay
    const int cash = std::max(0, prefs.getInt(PrefKeys::XP, 0));
    const int p = price(n);
    // Has to come before the cash test: a price of -1 would pass it, and changeCash() would then
    // be given +1 instead of a charge.
    if (p < 0) return;
    if (cash < p) {
        if (notEnoughcashDialogue && notEnoughcashDialogue->activeSelf()) return;
        startRoutine(notEnoughCash());
        return;
    }
    changeCash(prefs, -p);
    showCash();
    menu::setActive(lockedImg, false);
    menu::setActive(SelectButton, true);
    if (costText) costText->text.clear();
    prefs.setInt(BusModel::ownedKey(n), 1);
    BusModel::select(prefs, n);
    engine::platform::analyticsEvent("Bus purchased", std::to_string(n));
}

void TaxiSelectionScript::SelectButtonClicked() {
    if (loading && loading->activeSelf()) return;  // already leaving
    Constant::instance().changeState(2);
    menu::click(buttonClickSound);
    // Stored before the overlay is activated, because with an overlay this method returns without
    // loading a scene itself.
    world().prefs().setString(PrefKeys::NextScene, "GamePlay");
    if (loading) {
        loading->setActive(true);
        return;
    }
    engine::log::warn("TaxiSelectionScript on '{}': no loading overlay; loading GamePlay directly",
                      gameObject().path());
    world().loadScene("GamePlay");
}

void TaxiSelectionScript::BackButtonClicked() {
    menu::click(buttonClickSound);
    world().loadScene("MainMenu");
}

void TaxiSelectionScript::VideoButtonClicked() {
    menu::click(buttonClickSound);
    // The reward is paid from the callback, so the click itself adds no cash.
    Constant::instance().openVideo([this] { EarnReward(); }, this);
}

void TaxiSelectionScript::EarnReward() {
    changeCash(world().prefs(), advertCash);
    showCash();
}

void TaxiSelectionScript::unlockAllBuses() {
    menu::click(buttonClickSound);
    Constant::instance().openVideo(
        [this] {
            menu::click(buttonClickSound);
            engine::SettingsStore& prefs = world().prefs();
            // The loop runs to busCount(), so add-on buses and buses without a price are unlocked
            // too.
            for (int n = 1; n <= busCount(); ++n) prefs.setInt(BusModel::ownedKey(n), 1);
            if (unlockAllButton) unlockAllButton->interactable = false;
            menu::setActive(lockedImg, false);
            menu::setActive(SelectButton, true);
            if (costText) costText->text.clear();
            BusModel::select(prefs, selectedBusNum_);
            prefs.setInt(PrefKeys::UnlockBusDialogue, 1);
            if (oneSceneHandler) menu::setActive(oneSceneHandler->inappDialogue_Buses, false);
            engine::platform::analyticsEvent("All Buses unlocked");
        },
        this);
}

// These strings are how members are reached by name, as the tween does with updateBusMovingFlag,
// so renaming one breaks whatever refers to it.
void TaxiSelectionScript::describe(engine::TypeBuilder<TaxiSelectionScript>& t) {
    t.field("buses", &TaxiSelectionScript::buses)
        .field("leftButton", &TaxiSelectionScript::leftButton)
        .field("rightButton", &TaxiSelectionScript::rightButton)
        .field("Stats", &TaxiSelectionScript::Stats)
        .field("cost", &TaxiSelectionScript::cost)
        .field("XPText", &TaxiSelectionScript::XPText)
        .field("costText", &TaxiSelectionScript::costText)
        .field("lockedImg", &TaxiSelectionScript::lockedImg)
        .field("SelectButton", &TaxiSelectionScript::SelectButton)
        .field("unlockAllButton", &TaxiSelectionScript::unlockAllButton)
        .field("notEnoughcashDialogue", &TaxiSelectionScript::notEnoughcashDialogue)
        .field("loading", &TaxiSelectionScript::loading)
        .field("buttonClickSound", &TaxiSelectionScript::buttonClickSound)
        .field("slidersound", &TaxiSelectionScript::slidersound)
        .field("MM", &TaxiSelectionScript::MM)
        .field("oneSceneHandler", &TaxiSelectionScript::oneSceneHandler)
        .field("cashPrefix", &TaxiSelectionScript::cashPrefix)
        .field("notEnoughCashSeconds", &TaxiSelectionScript::notEnoughCashSeconds)
        .field("advertCash", &TaxiSelectionScript::advertCash)
        .field("spacing", &TaxiSelectionScript::spacing)
        .field("addonNote", &TaxiSelectionScript::addonNote)
        .readOnly("selectedBusNum", &TaxiSelectionScript::selectedBusNum)
        .readOnly("isMovingBus", &TaxiSelectionScript::isMovingBus)
        .op("LeftNavButton_OnClick", &TaxiSelectionScript::LeftNavButton_OnClick)
        .op("RightNavButton_OnClick", &TaxiSelectionScript::RightNavButton_OnClick)
        .op("BuyButtonClicked", &TaxiSelectionScript::BuyButtonClicked)
        .op("SelectButtonClicked", &TaxiSelectionScript::SelectButtonClicked)
        .op("BackButtonClicked", &TaxiSelectionScript::BackButtonClicked)
        .op("VideoButtonClicked", &TaxiSelectionScript::VideoButtonClicked)
        .op("unlockAllBuses", &TaxiSelectionScript::unlockAllBuses)
        .op("updateBusMovingFlag", &TaxiSelectionScript::updateBusMovingFlag)
        .op("EarnReward", &TaxiSelectionScript::EarnReward)
        .op("RewardedVideoComplete", &TaxiSelectionScript::RewardedVideoComplete);
}

BUSLINE_COMPONENT(TaxiSelectionScript);
