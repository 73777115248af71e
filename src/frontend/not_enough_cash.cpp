/*
 * Reads the stored language each time the object is enabled, so a change of language shows on the
 * next opening; any value but "zh" gives English.
 */
#include "frontend/not_enough_cash.h"

#include "core/pref_keys.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "publisher/constant.h"

void NotEnoughCash::onEnable() {
    const bool chinese = world().prefs().getString(PrefKeys::Lang) == "zh";
    Constant::instance().showTip(chinese ? "你没有足够的现金" : "You don't have enough cash");
}

void NotEnoughCash::describe(engine::TypeBuilder<NotEnoughCash>&) {}

BUSLINE_COMPONENT(NotEnoughCash);
