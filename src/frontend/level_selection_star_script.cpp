/*
 * Reads the store once at start, hides the star groups of levels not yet open and lights the
 * earned stars in the others.
 */
#include "frontend/level_selection_star_script.h"

#include "core/pref_keys.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "frontend/menu_sound.h"

#include <algorithm>

void LevelSelectionStarScript::start() {
    engine::SettingsStore& prefs = world().prefs();
    constexpr int kGroups = 10;
    const int shown = prefs.getInt(PrefKeys::LevelsUnlocked, 1);
    const int count = std::min<int>(kGroups, int(starGroups.size()));
    // With 4 levels open and 10 groups, entries 4 to 9 are hidden. A negative count is raised to
    // 0, which keeps the index valid and hides them all.
    for (int i = std::max(0, shown); i < count; ++i) menu::setActive(starGroups[size_t(i)], false);
    for (int i = 0; i < std::min(shown, count); ++i) {
        const engine::Ref<engine::GameObject>& group = starGroups[size_t(i)];
        if (!group) continue;
        const int stars = std::clamp(prefs.getInt(PrefKeys::levelStars(i + 1), 0), 0, 3);
        const auto& children = group->children();
        // Stars are only switched on, never off. Two stars light children 1 and 2, and the size
        // check stops early in a group with fewer images.
        for (int s = 1; s <= stars && size_t(s) < children.size(); ++s)
            children[size_t(s)]->setActive(true);
    }
}

void LevelSelectionStarScript::describe(engine::TypeBuilder<LevelSelectionStarScript>& t) {
    t.field("starGroups", &LevelSelectionStarScript::starGroups);
}

BUSLINE_COMPONENT(LevelSelectionStarScript);
