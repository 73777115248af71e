/*
 * Overwrites the stored language on awake without calling setLang, so a LocalizationManager
 * constructed afterwards starts in Chinese.
 */
#include "publisher/lang_change.h"

#include "core/pref_keys.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "publisher/localization_manager.h"

void LangChange::awake() { world().prefs().setString(PrefKeys::Lang, LocalizationManager::chinese); }

void LangChange::describe(engine::TypeBuilder<LangChange>&) {}
BUSLINE_COMPONENT(LangChange);
