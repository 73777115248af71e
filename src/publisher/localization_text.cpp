/*
 * Puts a key's text from the language table on the Text beside it. start and update both run
 * apply, which looks the key up afresh, so no language change has to be announced. show stores a
 * new key and writes its plain text at once; a bracket for keyAction comes with the next apply.
 */
#include "publisher/localization_text.h"

#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "publisher/localization_manager.h"

void LocalizationText::show(engine::Text* widget, const std::string& key) {
    if (!widget) return;
    auto* loc = widget->getComponent<LocalizationText>();
    if (!loc) loc = widget->gameObject().addComponent<LocalizationText>();
    loc->key = key;
    widget->text = LocalizationManager::GetInstance().display(key);
}

void LocalizationText::apply() {
    auto* text = getComponent<engine::Text>();
    if (!text) {
        // warned_ is never reset, so a missing Text is logged once, not per frame.
        if (!warned_)
            engine::log::warn("LocalizationText on '{}': the object has no Text to write",
                              gameObject().path());
        warned_ = true;
        return;
    }
    std::string shown = LocalizationManager::GetInstance().display(key);
    if (!keyAction.empty()) {
        std::string name;
        // With no keyboard key bound, name stays empty and withKeyHint drops the bracket.
        for (const auto& k : world().system<engine::Input>().bindings().keys(keyAction))
            if (!engine::isPadKey(k)) {
                name = k;
                break;
            }
        shown = withKeyHint(std::move(shown), name);
    }
    if (text->text != shown) text->text = std::move(shown);
}

std::string LocalizationText::withKeyHint(std::string text, const std::string& keyName) {
    // "START ENGINE (E)" with "F" is cut at index 12 and becomes "START ENGINE (F)"; text without
    // a closing bracket at its end returns unchanged.
    if (text.empty() || text.back() != ')') return text;
    const auto open = text.rfind(" (");
    if (open == std::string::npos) return text;
    text.erase(open);
    if (!keyName.empty()) text += " (" + keyName + ")";
    return text;
}

void LocalizationText::start() { apply(); }
void LocalizationText::update() { apply(); }

void LocalizationText::describe(engine::TypeBuilder<LocalizationText>& t) {
    t.field("key", &LocalizationText::key).field("keyAction", &LocalizationText::keyAction);
}
BUSLINE_COMPONENT(LocalizationText);
