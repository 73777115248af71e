// Every localised text of the shipped scenes shows its key's text in English and in Chinese, and
// follows a switch made while the scene runs, active panels at once, hidden ones when opened.
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text.h"
#include "engine/scene/world.h"
#include "publisher/localization_manager.h"
#include "publisher/localization_text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
constexpr int64_t kFrame = Time::kTicksPerSecond / 60;
}

TEST(SceneTexts, EveryLocalisedWidgetShowsItsKeysTextInBothLanguages) {
    for (const char* scene : {"MainMenu", "GamePlay", "health"}) {
        SCOPED_TRACE(scene);
        World w;
        // The preferences are written before the load so that the scene's components find them
        // when they start.
        w.prefs().setString("lang", "en");
        w.prefs().setInt("ConsentValue", 2);
        w.prefs().setInt("CurrentLevel", 1);
        ASSERT_TRUE(w.loadSceneNow(scene));
        w.frame(kFrame);
        auto& mgr = LocalizationManager::GetInstance();
        const auto widgets = w.findObjectsOfType<LocalizationText>(true);
        // Guards against passing on an empty list, since the checks sit inside a loop over the
        // widgets.
        ASSERT_GT(widgets.size(), 3u);
        // Ending on en again proves that a switch works in both directions.
        for (const char* lang : {"en", "zh", "en"}) {
            SCOPED_TRACE(lang);
            mgr.setLang(lang);
            w.frame(kFrame);
            // dic1 holds the Chinese texts and dic2 the English ones.
            const auto& table = std::string(lang) == "zh" ? mgr.dic1 : mgr.dic2;
            for (LocalizationText* t : widgets) {
                auto* text = t->getComponent<Text>();
                ASSERT_NE(text, nullptr) << t->gameObject().path();
                ASSERT_TRUE(table.count(t->key)) << t->gameObject().path() << ": " << t->key;
                const std::string wanted = withLineBreaks(table.at(t->key));
                // Hidden widgets catch up when they are shown.
                if (!t->gameObject().activeInHierarchy()) {
                    // A widget may be hidden by itself or by an ancestor, so the walk up to the
                    // root switches on each inactive object and remembers it. An active text under
                    // two nested inactive panels gives two entries. The frame that follows lets
                    // the widget refresh before it is compared.
                    GameObject* o = &t->gameObject();
                    std::vector<std::pair<GameObject*, bool>> shown;
                    for (GameObject* p = o; p; p = p->transform().parent())
                        if (!p->activeSelf()) {
                            shown.push_back({p, false});
                            p->setActive(true);
                        }
                    w.frame(kFrame);
                    EXPECT_EQ(text->text, wanted) << o->path();
                    // Hides the same objects again, so widgets under the same panel, and the next
                    // language, are still tested from the hidden state.
                    for (auto& [p, was] : shown) p->setActive(was);
                } else {
                    EXPECT_EQ(text->text, wanted) << t->gameObject().path();
                }
            }
        }
    }
}
