/*
 * Decides at the start whether a button is shown, from its `name`, the channel, the age and the
 * reward setting read through Constant, and sets up the age notice where needed. The click
 * handlers mostly pass straight on to Constant. The language handler instead saves the choice in
 * the settings and applies it through LocalizationManager.
 */
#include "publisher/button_mgr.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/scene/world.h"
#include "publisher/constant.h"
#include "publisher/localization_manager.h"

// Depends on its arguments alone, so the rules can be checked without a scene. A value that
// matches no case is not shown.
bool ButtonMgr::shownFor(BTN button, const std::string& channel, int age, bool reward) {
    switch (button) {
        case BTN::REWARD:
            return reward;
        case BTN::MOREGAME:
            return channel == "oppo";
        case BTN::YINSI:
            return channel != "none" && channel != "overseas";
        case BTN::KEFU:
            return channel == "oppo" || channel == "vivo" || channel == "hwedu";
        case BTN::EXIT:
            return true;
        case BTN::AGE:
            return channel != "overseas";
        case BTN::LANG:
            return channel == "hw";
        case BTN::AgeBt:
            // Just the age of exactly 18 hides this one: on channel "hw", 12 shows it and 18 does
            // not.
            return (channel == "hwiaa" || channel == "hw") && age != 18;
    }
    return false;
}

void ButtonMgr::showAgePicture(engine::GameObject& on, int age) {
    auto* image = on.getComponent<engine::Image>();
    if (!image) {
        engine::log::warn("ButtonMgr on '{}': '{}' has no Image for the age picture",
                          gameObject().path(), on.path());
        return;
    }
    // The age is the resource name, so 12 asks for "My/Textrues/12".
    engine::Sprite picture =
        engine::Sprite::loadResource("My/Textrues/" + std::to_string(age), &world());
    // No picture for that age: the image keeps its own.
    image->overrideSprite = picture.file().empty() ? engine::Sprite() : picture;
}

void ButtonMgr::start() {
    // Hidden first, so a button that fails the test below simply stays hidden.
    gameObject().setActive(false);
    Constant& bridge = Constant::instance();
    const std::string channel = bridge.getChannel();
    const int age = bridge.getAge();
    // The short circuit means the reward setting is queried for the REWARD button alone.
    const bool reward = name == BTN::REWARD && bridge.getReward();
    if (!shownFor(name, channel, age, reward)) return;
    gameObject().setActive(true);
    if (name == BTN::AGE) {
        engine::GameObject* img = gameObject().transform().find("img");
        engine::GameObject* text = gameObject().transform().find("Text");
        // From 18 up the text is shown and the picture hidden; below 18 it is the other way round.
        if (age >= 18) {
            if (img) img->setActive(false);
            if (text) text->setActive(true);
        } else {
            if (text) text->setActive(false);
            if (img) {
                img->setActive(true);
                showAgePicture(*img, age);
            }
        }
        // Warns after the switch, so whichever child exists has already been set correctly.
        if (!img || !text)
            engine::log::warn("ButtonMgr on '{}': the age notice needs the children \"img\" and "
                              "\"Text\"",
                              gameObject().path());
    } else if (name == BTN::AgeBt) {
        showAgePicture(gameObject(), age);
    }
}

void ButtonMgr::ClickAge() { Constant::instance().clickAge(); }
void ButtonMgr::clickYS() { Constant::instance().clickYS(); }
void ButtonMgr::more() { Constant::instance().moreGame(); }
void ButtonMgr::exit() { Constant::instance().exit(); }

void ButtonMgr::changeLang() {
    const std::string now = world().prefs().getString(PrefKeys::Lang);
    // Anything other than Chinese, an unset language included, switches to Chinese; a second click
    // then gives English.
    const std::string next = now == LocalizationManager::chinese ? LocalizationManager::english
                                                                  : LocalizationManager::chinese;
    // Saved as well as applied, so the stored value is what the next click compares against.
    world().prefs().setString(PrefKeys::Lang, next);
    LocalizationManager::GetInstance().setLang(next);
}

void ButtonMgr::contactSupport() {
    // The text is looked up at the click, not stored earlier, so a language change made before it
    // can take effect.
    Constant::instance().showTip(LocalizationManager::GetInstance().display("publisher.serviceTip"));
}

void ButtonMgr::clickReward() {
    Constant::instance().openVideo([] { engine::log::debug("激励回调成功"); }, this);
}

void ButtonMgr::describe(engine::TypeBuilder<ButtonMgr>& t) {
    // The field `name` picks the case in shownFor(), so each button object needs its own value
    // here.
    t.field("name", &ButtonMgr::name)
        .op("ClickAge", &ButtonMgr::ClickAge)
        .op("clickYS", &ButtonMgr::clickYS)
        .op("more", &ButtonMgr::more)
        .op("exit", &ButtonMgr::exit)
        .op("changeLang", &ButtonMgr::changeLang)
        .op("clickReward", &ButtonMgr::clickReward)
        .op("contactSupport", &ButtonMgr::contactSupport);
}
BUSLINE_COMPONENT(ButtonMgr);
