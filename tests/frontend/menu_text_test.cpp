// A menu label shows the wording of the stored language, and English when the other is missing.
#include "frontend/menu_text.h"
#include "engine/object.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace engine;

namespace {
// Puts a Text and a MenuText on one inactive label in a fresh World for each case, stores a
// language or leaves the key absent, then activates the label and steps a frame before reading the
// Text. An unsupported language such as fr and an absent key both show English.
constexpr int64_t kFrame = Time::kTicksPerSecond / 60;
}

TEST(MenuText, WordingFollowsTheStoredLanguage) {
    struct Case {
        std::optional<std::string> lang;
        const char* zh;
        const char* shown;
    };
    for (const Case& c : {Case{"zh", "职业模式", "职业模式"}, Case{"en", "职业模式", "Career"},
                          Case{"fr", "职业模式", "Career"},
                          Case{std::nullopt, "职业模式", "Career"}, Case{"zh", "", "Career"}}) {
        SCOPED_TRACE(c.lang.value_or("absent") + " / " + c.zh);
        World w;
        if (c.lang) w.prefs().setString("lang", *c.lang);
        GameObject* o = w.createObject("Label");
        // Kept inactive while the fields are filled in; otherwise MenuText could act before its
        // wordings are set.
        o->setActive(false);
        auto* text = o->addComponent<Text>();
        text->text = "placeholder";
        auto* words = o->addComponent<MenuText>();
        words->en = "Career";
        words->zh = c.zh;
        EXPECT_EQ(text->text, "placeholder");
        o->setActive(true);
        w.frame(kFrame);
        EXPECT_EQ(text->text, c.shown);
    }
}
