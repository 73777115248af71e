/*
 * Keeps the lock overlays in step with the stored count of open levels and records the level the
 * player picks. RemoveLevelLocked() rereads the count and hides that many locks from the front of
 * the list, each time the panel is enabled, at start and when called from outside. A picked level
 * is stored before the switch to the bus panel. unlockAllLevels() leaves the work to
 * LevelUnlocking(), which runs from the advert's callback.
 */
#include "frontend/level_selection_script.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/platform/platform_services.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "frontend/menu_sound.h"
#include "frontend/one_scene.h"
#include "publisher/constant.h"

#include <algorithm>

void LevelSelectionScript::onEnable() {
    // Each time the panel shows, before its first frame is drawn: no lock of an open level is
    // ever seen or pressed.
    RemoveLevelLocked();
}

void LevelSelectionScript::start() {
    menu::music(MM);
    engine::platform::analyticsEvent("Level Selection");
    RemoveLevelLocked();
}

// A count of 3 hides entries 0 to 2, the locks of levels 1 to 3. A count beyond the list stops at
// its end, and zero or a negative one hides nothing.
void LevelSelectionScript::hideLocks(int count) {
    const int n = std::min<int>(count, int(Locks.size()));
    for (int i = 0; i < n; ++i) menu::setActive(Locks[size_t(i)], false);
}

void LevelSelectionScript::RemoveLevelLocked() {
    totalLevelsUnlocked_ = world().prefs().getInt(PrefKeys::TotalLevelsUnlocked, 1);
    hideLocks(totalLevelsUnlocked_);
}

void LevelSelectionScript::LevelButtonClicked(int level) {
    menu::click(buttonClickSound);
    // A number out of range leaves both the stored level and the current panel as they were.
    if (level < 1 || level > kLevels) {
        engine::log::warn("LevelSelectionScript on '{}': there is no level {} (1 to {})",
                          gameObject().path(), level, kLevels);
        return;
    }
    selectedlevel_ = level;
    engine::log::debug("Level no: {}", level);
    // Stored before the switch, so whatever the bus panel wakes already finds the new level.
    world().prefs().setInt(PrefKeys::CurrentLevel, level);
    if (changeScene) changeScene->BusSelectionScene();
    else engine::log::warn("LevelSelectionScript on '{}': field 'changeScene' names no panel "
                           "switcher", gameObject().path());
}

void LevelSelectionScript::BackButtonClicked() {
    menu::click(buttonClickSound);
    // LoadingScript takes its scene from this key, so it is kept in line with the scene loaded
    // here.
    world().prefs().setString(PrefKeys::NextScene, "MainMenu");
    world().loadScene("MainMenu");
}

void LevelSelectionScript::unlockAllLevels() {
    Constant::instance().openVideo([this] { LevelUnlocking(); }, this);
}

void LevelSelectionScript::LevelUnlocking() {
    menu::click(buttonClickSound);
    totalLevelsUnlocked_ = kLevels;
    // The locks go by the constant because the store is written only below; RemoveLevelLocked()
    // would still read the old count at this point.
    hideLocks(kLevels);
    engine::SettingsStore& prefs = world().prefs();
    prefs.setInt(PrefKeys::TotalLevelsUnlocked, kLevels);
    menu::setActive(unlockbutton, false);
    prefs.setInt(PrefKeys::UnlockLevelsDialogue, 1);
    if (changeScene) menu::setActive(changeScene->inappDialogue_Levels, false);
    engine::platform::analyticsEvent("Unlocked All Levels");
}

void LevelSelectionScript::describe(engine::TypeBuilder<LevelSelectionScript>& t) {
    // DailyRewardWindow sends "RemoveLevelLocked" as text, so that name has to change in both
    // places together.
    t.field("Locks", &LevelSelectionScript::Locks)
        .field("buttonClickSound", &LevelSelectionScript::buttonClickSound)
        .field("MM", &LevelSelectionScript::MM)
        .field("changeScene", &LevelSelectionScript::changeScene)
        .field("unlockbutton", &LevelSelectionScript::unlockbutton)
        .readOnly("totalLevelsUnlocked", &LevelSelectionScript::totalLevelsUnlocked)
        .readOnly("selectedlevel", &LevelSelectionScript::selectedlevel)
        .op("LevelButtonClicked", &LevelSelectionScript::LevelButtonClicked)
        .op("BackButtonClicked", &LevelSelectionScript::BackButtonClicked)
        .op("unlockAllLevels", &LevelSelectionScript::unlockAllLevels)
        .op("LevelUnlocking", &LevelSelectionScript::LevelUnlocking)
        .op("RemoveLevelLocked", &LevelSelectionScript::RemoveLevelLocked);
}

BUSLINE_COMPONENT(LevelSelectionScript);
