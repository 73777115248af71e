/*
 * Swaps an Image's sprite to suit the current language by polling: update() compares the language
 * last applied with the manager's and calls apply() only when they differ.
 */
#include "publisher/localization_image.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "publisher/localization_manager.h"

void LocalizationImage::apply() {
    // Recorded before the Image is looked up, so an object without one is warned about once per
    // language change, not on every frame.
    key = LocalizationManager::GetInstance().language;
    auto* image = getComponent<engine::Image>();
    if (!image) {
        engine::log::warn("LocalizationImage on '{}': the object has no Image to show",
                          gameObject().path());
        return;
    }
    if (key == LocalizationManager::chinese)
        image->sprite = zh;
    else if (key == LocalizationManager::english)
        image->sprite = en;
}

void LocalizationImage::start() { apply(); }

void LocalizationImage::update() {
    if (key != LocalizationManager::GetInstance().language) apply();
}

void LocalizationImage::describe(engine::TypeBuilder<LocalizationImage>& t) {
    t.field("zh", &LocalizationImage::zh).field("en", &LocalizationImage::en).field("key",
                                                                                 &LocalizationImage::key);
}
BUSLINE_COMPONENT(LocalizationImage);
