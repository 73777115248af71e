#include "publisher/localization_text.h"

#include "engine/log.h"
#include "engine/object.h"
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
        if (!warned_)
            engine::log::warn("LocalizationText on '{}': the object has no Text to write",
                              gameObject().path());
        warned_ = true;
        return;
    }
    std::string shown = LocalizationManager::GetInstance().display(key);
    if (text->text != shown) text->text = std::move(shown);
}

void LocalizationText::start() { apply(); }
void LocalizationText::update() { apply(); }

void LocalizationText::describe(engine::TypeBuilder<LocalizationText>& t) {
    t.field("key", &LocalizationText::key);
}
BUSLINE_COMPONENT(LocalizationText);
