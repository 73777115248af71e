/*
 * Runs a three-panel menu as a small state machine. start() reports unset fields, returns the
 * store to career mode, paints cash and locks, and picks the first panel. Panel changes go through
 * show(), which keeps shown_ and the panels in step. PlayLevel and FreeDrive are the ways out:
 * each checks its argument, writes its keys and hands over to leaveFor(). The active state of the
 * loading overlay doubles as the "already leaving" flag that the exits and the back key consult.
 */
#include "frontend/plain_menu.h"

#include "core/number_format.h"
#include "core/player_pref_tags.h"
#include "core/pref_keys.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings_store.h"
#include "engine/world.h"

#include <algorithm>

namespace {

constexpr const char* kGamePlayScene = "GamePlay";
constexpr int kWeatherCount = 4;  // sunny, rainy day, night, rainy night

// An unset reference is skipped, so a scene with a missing panel or lock still runs.
void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void PlainMenu::start() {
    const std::string& self = gameObject().path();
    // Only warns: the users of these fields check them again, so the menu goes on without the
    // missing object.
    auto required = [&](const ObjectRef& o, const char* field) {
        if (!o) engine::log::warn("PlainMenu on '{}': field '{}' names no object", self, field);
    };
    required(homePanel, "homePanel");
    required(levelPanel, "levelPanel");
    required(weatherPanel, "weatherPanel");
    required(loading, "loading");
    for (size_t i = 0; i < levelButtons.size(); ++i)
        if (!levelButtons[i])
            engine::log::warn("PlainMenu on '{}': field 'levelButtons[{}]' names no Button", self,
                              i);
    // Also just a warning, because refreshLocks checks both lists by index. With 5 buttons and 3
    // locks, levels 4 and 5 still lock but have no picture.
    if (locks.size() != levelButtons.size())
        engine::log::warn("PlainMenu on '{}': {} locks for {} level buttons", self, locks.size(),
                          levelButtons.size());

    engine::SettingsStore& prefs = world().prefs();
    // Entering the menu starts in career mode, as the full panels do.
    prefs.setInt(PrefKeys::FreeMode, 0);
    refreshCash();
    // Needed here because the branch below calls show() directly, not ShowLevels(), which would
    // refresh the locks but also play a click.
    refreshLocks();
    // The result dialog's Next button asks, once, for the level panel.
    if (prefs.getInt(PrefKeys::LevelSelection, 0) == 1) {
        // Cleared before the panel shows, so the next entry to the menu opens the home panel
        // again.
        prefs.setInt(PrefKeys::LevelSelection, 0);
        show(Panel::Levels);
    } else {
        show(Panel::Home);
    }
}

void PlainMenu::update() {
    // Home has nothing to go back to, and once the overlay is up the panel beneath it must not
    // change.
    if (shown_ == Panel::Home || leaving()) return;
    auto* input = world().findSystem<engine::Input>();
    if (input && input->backPressed()) ShowHome();
}

void PlainMenu::ShowHome() {
    playClick();
    refreshCash();
    show(Panel::Home);
}

void PlainMenu::ShowLevels() {
    playClick();
    refreshLocks();
    show(Panel::Levels);
}

void PlainMenu::ShowWeathers() {
    playClick();
    show(Panel::Weathers);
}

void PlainMenu::PlayLevel(int level) {
    const int count = int(levelButtons.size());
    if (level < 1 || level > count) {
        engine::log::warn("PlainMenu on '{}': there is no level {} (levels 1 to {})",
                          gameObject().path(), level, count);
        return;
    }
    // Checked here as well as on the button, so the rule holds however the operation is called and
    // whatever state refreshLocks last gave the button.
    if (level > unlockedLevels()) {
        engine::log::warn("PlainMenu on '{}': level {} is locked ({} unlocked)",
                          gameObject().path(), level, unlockedLevels());
        return;
    }
    if (leaving()) {
        engine::log::debug("PlainMenu: already leaving; level {} ignored", level);
        return;
    }
    playClick();
    engine::SettingsStore& prefs = world().prefs();
    // Both exits write "FreeMode", so a value left by an earlier free drive cannot carry over into
    // a career level. The keys are written before leaveFor(), which may start the scene change.
    prefs.setInt(PrefKeys::FreeMode, 0);
    prefs.setInt(PrefKeys::CurrentLevel, level);
    leaveFor(kGamePlayScene);
}

void PlainMenu::FreeDrive(int weather) {
    // The valid values run from 0 to kWeatherCount - 1, so 3 is accepted and 4 is refused before
    // anything is stored.
    if (weather < 0 || weather >= kWeatherCount) {
        engine::log::warn("PlainMenu on '{}': there is no weather {} (0 to {})",
                          gameObject().path(), weather, kWeatherCount - 1);
        return;
    }
    if (leaving()) {
        engine::log::debug("PlainMenu: already leaving; weather {} ignored", weather);
        return;
    }
    playClick();
    engine::SettingsStore& prefs = world().prefs();
    prefs.setInt(PrefKeys::Weather, weather);
    prefs.setInt(PrefKeys::FreeMode, 1);
    leaveFor(kGamePlayScene);
}

void PlainMenu::show(Panel panel) {
    shown_ = panel;
    setActive(homePanel, panel == Panel::Home);
    setActive(levelPanel, panel == Panel::Levels);
    setActive(weatherPanel, panel == Panel::Weathers);
}

void PlainMenu::refreshCash() {
    if (cashText) cashText->text = cashPrefix + formatN0(world().prefs().getInt(PrefKeys::XP, 0));
}

void PlainMenu::refreshLocks() {
    const int unlocked = unlockedLevels();
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        // Index i stands for level i + 1. With 3 levels unlocked, i = 2 gives 3 <= 3 and is open,
        // while i = 3 gives 4 and is locked.
        const bool open = int(i) + 1 <= unlocked;
        if (levelButtons[i]) levelButtons[i]->interactable = open;
        if (i < locks.size()) setActive(locks[i], !open);
    }
}

// The stored number is raised to at least 1 but has no upper limit: 20 unlocked with 10 buttons
// opens all ten, and the range check in PlayLevel refuses level 11.
int PlainMenu::unlockedLevels() const {
    // Level 1 is always playable, whatever a damaged store says.
    return std::max(1, world().prefs().getInt(PrefKeys::TotalLevelsUnlocked, 1));
}

// Without an overlay this is false at any time; leaveFor() then loads the scene itself.
bool PlainMenu::leaving() const {
    return loading && loading->activeSelf();
}

void PlainMenu::leaveFor(const char* scene) {
    // Stored before the overlay is activated, because the overlay takes its destination from this
    // key.
    world().prefs().setString(PrefKeys::NextScene, scene);
    if (loading) {
        loading->setActive(true);
        return;
    }
    // Without its overlay the menu still leaves, only without the loading bar.
    engine::log::warn("PlainMenu on '{}': no loading overlay; loading '{}' directly",
                      gameObject().path(), scene);
    world().loadScene(scene);
}

void PlainMenu::playClick() {
    if (!PlayerPrefTags::isSoundOn || !buttonClickSound) return;
    if (auto* click = buttonClickSound->getComponent<engine::AudioSource>()) click->play();
}

void PlainMenu::describe(engine::TypeBuilder<PlainMenu>& t) {
    t.field("homePanel", &PlainMenu::homePanel)
        .field("levelPanel", &PlainMenu::levelPanel)
        .field("weatherPanel", &PlainMenu::weatherPanel)
        .field("cashText", &PlainMenu::cashText)
        .field("cashPrefix", &PlainMenu::cashPrefix)
        .field("levelButtons", &PlainMenu::levelButtons)
        .field("locks", &PlainMenu::locks)
        .field("loading", &PlainMenu::loading)
        .field("buttonClickSound", &PlainMenu::buttonClickSound)
        .op("ShowHome", &PlainMenu::ShowHome)
        .op("ShowLevels", &PlainMenu::ShowLevels)
        .op("ShowWeathers", &PlainMenu::ShowWeathers)
        .op("PlayLevel", &PlainMenu::PlayLevel)
        .op("FreeDrive", &PlainMenu::FreeDrive);
}

BUSLINE_COMPONENT(PlainMenu);
