#include "frontend/health.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "publisher/constant.h"
#include "publisher/localization_manager.h"

void Health::start() {
    const std::string channel = Constant::instance().getChannel();
    const bool noNotice = channel == "none" || channel == "overseas" || channel == "hwedu";
    if (noNotice) {
        if (health) health->setActive(false);
        world().loadScene("MainMenu");
    } else {
        if (health)
            health->setActive(true);
        else
            engine::log::warn("Health on '{}': field 'health' names no object; no notice shown",
                              gameObject().name());
        invoke("DownHealth", noticeSeconds);
    }
    // Through the manager, which stores it: a notice already showing in the old language follows.
    LocalizationManager& lang = LocalizationManager::GetInstance();
    lang.setLang(channel == "overseas" ? LocalizationManager::english
                                       : LocalizationManager::chinese);
    // Then the player's own choice from the settings dialog, which outlasts the start.
    lang.applyChoice();
}

void Health::DownHealth() {
    world().loadScene("MainMenu");
}

void Health::describe(engine::TypeBuilder<Health>& t) {
    t.field("health", &Health::health)
        .field("noticeSeconds", &Health::noticeSeconds)
        .op("DownHealth", &Health::DownHealth);
}

BUSLINE_COMPONENT(Health);
