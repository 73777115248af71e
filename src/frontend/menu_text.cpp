/*
 * Picks one wording from the stored language on waking and copies it into the Text widget; a
 * language change after that does not reach the label.
 */
#include "frontend/menu_text.h"

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings_store.h"
#include "engine/ui/text.h"
#include "engine/world.h"

void MenuText::awake() {
    auto* text = getComponent<engine::Text>();
    if (!text) {
        engine::log::warn("MenuText on '{}': the object has no Text to write", gameObject().path());
        return;
    }
    // An unset language also gives English.
    const bool chinese = world().prefs().getString(PrefKeys::Lang) == "zh";
    const std::string& wording = chinese ? zh : en;
    if (!wording.empty()) {
        text->text = wording;
        return;
    }
    // A missing wording leaves an English label rather than a blank one.
    engine::log::warn("MenuText on '{}': field '{}' is empty", gameObject().path(),
                      chinese ? "zh" : "en");
    // With zh empty and en "Play", a Chinese player sees "Play"; with both empty the widget's own
    // text stays.
    if (!en.empty()) text->text = en;
}

void MenuText::describe(engine::TypeBuilder<MenuText>& t) {
    t.field("en", &MenuText::en).field("zh", &MenuText::zh);
}

BUSLINE_COMPONENT(MenuText);
