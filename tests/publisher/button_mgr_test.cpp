// The channel buttons: which ones each store channel and age bracket shows, the age pictures,
// the language switch and the reward offer's pause.
#include "engine/settings/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "publisher/button_mgr.h"
#include "publisher/game_reward.h"
#include "publisher/localization_manager.h"
#include "publisher_world.h"

#include <map>

using namespace engine;
using namespace publisher_test;

namespace {

// Front creates one button object per entry, after the channel, age and adverts are set, and
// shown() walks the same list once a frame has run. The order here therefore fixes the wording of
// the expected strings: a row must read "YINSI KEFU EXIT AGE", not "EXIT YINSI". A kind left out
// of this list would be neither created nor checked.
const BTN kAll[] = {BTN::REWARD, BTN::MOREGAME, BTN::YINSI, BTN::KEFU,
                    BTN::EXIT,   BTN::AGE,      BTN::LANG,  BTN::AgeBt};

// Every kind of button, on a bridge that asks the desktop stand-in (or runs in test mode).
struct Front {
    World world;
    Constant* bridge = nullptr;
    std::map<BTN, GameObject*> button;
    GameObject *img = nullptr, *text = nullptr;

    Front(bool test, const std::string& channel, int age, bool adverts) {
        phoneEdition(world);
        bridge = world.createObject("RewardNode")->addComponent<Constant>();
        bridge->isTest = test;
        auto& standIn = DesktopNative::install(world);
        auto s = standIn.settings();
        s.channel = channel;
        s.age = age;
        s.adverts = adverts ? AdvertOutcome::Complete : AdvertOutcome::None;
        standIn.configure(s);
        for (BTN b : kAll) {
            GameObject* o = world.createObject(enumName(b));
            o->addComponent<Image>()->sprite = Sprite::load("ui/button", &world);
            o->addComponent<ButtonMgr>()->name = b;
            button[b] = o;
        }
        img = world.createObject("img");
        img->addComponent<Image>()->sprite = Sprite::load("ui/button", &world);
        img->transform().setParent(button[BTN::AGE]);
        text = world.createObject("Text");
        text->addComponent<Text>();
        text->transform().setParent(button[BTN::AGE]);
        world.frame(kFrame);
    }
    ~Front() { NativeLayer::attach(nullptr); }
    std::string shown() const {
        std::string out;
        for (BTN b : kAll)
            if (button.at(b)->activeInHierarchy())
                out += std::string(out.empty() ? "" : " ") + enumName(b);
        return out;
    }
    std::string picture(GameObject* o) const {
        const Sprite& s = o->getComponent<Image>()->activeSprite();
        return s.name();
    }
};

}  // namespace

// Rows that differ in one value show what that value decides. Between "hw" at 12 and "hw" at 18
// only the age changes: the AgeBt badge goes, and the notice turns from the picture "12" to the
// text.
TEST(ButtonMgr, EachChannelAndAgeShowsItsButtons) {
    struct Case {
        bool test;
        std::string channel;
        int age;
        bool adverts;
        const char* shown;
        const char* notice;  // what the age notice shows: "Text" or the picture's name
        const char* badge;   // the badge's picture, when shown
    };
    const Case cases[] = {
        {true, "hw", 12, true, "EXIT AGE", "Text", ""},  // test mode: "none", 18, no adverts
        {false, "none", 18, true, "REWARD EXIT AGE", "Text", ""},
        {false, "overseas", 12, true, "REWARD EXIT", "", ""},
        {false, "oppo", 18, false, "MOREGAME YINSI KEFU EXIT AGE", "Text", ""},
        {false, "vivo", 16, true, "REWARD YINSI KEFU EXIT AGE", "16", ""},
        {false, "hwedu", 8, false, "YINSI KEFU EXIT AGE", "8", ""},
        {false, "hw", 12, true, "REWARD YINSI EXIT AGE LANG AgeBt", "12", "12"},
        {false, "hw", 18, true, "REWARD YINSI EXIT AGE LANG", "Text", ""},
        {false, "hwiaa", 16, false, "YINSI EXIT AGE AgeBt", "16", "16"},
        // No picture for 13: the images keep their own.
        {false, "hwiaa", 13, false, "YINSI EXIT AGE AgeBt", "button", "button"},
        {false, "xiaomi", 17, false, "YINSI EXIT AGE", "button", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.test ? std::string("test mode") : c.channel) + " " + std::to_string(c.age));
        Front f(c.test, c.channel, c.age, c.adverts);
        EXPECT_EQ(f.shown(), c.shown);
        // Both children hang under the AGE button, so they are inactive whenever it is. The notice
        // is compared only when AGE is up; the "overseas" row's empty notice is never looked at.
        if (f.button[BTN::AGE]->activeInHierarchy()) {
            const bool textShown = f.text->activeInHierarchy();
            EXPECT_EQ(textShown ? "Text" : f.picture(f.img), std::string(c.notice));
            // Exactly one of the two is up: comparing the booleans for inequality fails both when
            // text and picture overlap and when neither shows.
            EXPECT_NE(textShown, f.img->activeInHierarchy());
        }
        // An empty badge means there is no picture to compare; that AgeBt is hidden in those rows
        // is already settled by shown().
        if (*c.badge) {
            EXPECT_EQ(f.picture(f.button[BTN::AgeBt]), c.badge);
        }
    }
}

TEST(ButtonMgr, TheLanguageSwitchTogglesBetweenChineseAndEnglish) {
    struct Case {
        const char* start;
        const char* once;
        const char* twice;
    };
    for (const Case& c : {Case{"zh", "en", "zh"}, Case{"en", "zh", "en"}, Case{"fr", "zh", "en"}}) {
        SCOPED_TRACE(c.start);
        Front f(false, "hw", 18, true);
        // The stored setting and the manager begin with the same code, so the result does not
        // depend on which of the two changeLang reads. Anything but "zh" goes to "zh" first, which
        // is why "fr" gives "zh" and then "en".
        f.world.prefs().setString("lang", c.start);
        LocalizationManager::GetInstance().setLang(c.start);
        auto* lang = f.button[BTN::LANG]->getComponent<ButtonMgr>();
        lang->changeLang();
        EXPECT_EQ(f.world.prefs().getString("lang"), c.once);
        EXPECT_EQ(LocalizationManager::GetInstance().language, c.once);
        lang->changeLang();
        EXPECT_EQ(f.world.prefs().getString("lang"), c.twice);
    }
}

TEST(ButtonMgr, OperationsReachTheBridge) {
    Front f(false, "oppo", 18, true);
    auto* mgr = f.button[BTN::EXIT]->getComponent<ButtonMgr>();
    // Called directly on the EXIT button's component, since these operations do not depend on the
    // button's kind. Two arrive under another name: more() as "moreGame" and contactSupport() as
    // "showTip".
    mgr->ClickAge();
    mgr->clickYS();
    mgr->more();
    mgr->contactSupport();
    auto* layer = NativeLayer::attached();
    EXPECT_EQ(layer->calls("clickAge").size(), 1u);
    EXPECT_EQ(layer->calls("clickYS").size(), 1u);
    EXPECT_EQ(layer->calls("moreGame").size(), 1u);
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(layer->calls("showTip").size(), 1u);
    EXPECT_NE(layer->calls("showTip")[0].get<std::string>().find("support@"), std::string::npos);
}

TEST(GameReward, AUsedOfferHidesForThirtySeconds) {
    World w;
    phoneEdition(w);
    GameObject* offer = w.createObject("Offer");
    auto* button = offer->addComponent<Button>();
    auto* reward = w.createObject("Rewards")->addComponent<GameReward>();
    reward->btns.push_back(Ref<Button>(button));
    reward->RewardProps = Ref<GameObject>(offer);
    w.frame(kFrame);
    button->click();
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_TRUE(reward->isShow);
    runTo(w, 29.9);
    EXPECT_FALSE(offer->activeSelf());
    runTo(w, 30.2);
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_FALSE(reward->isShow);
    EXPECT_FLOAT_EQ(reward->time, 0);
}
