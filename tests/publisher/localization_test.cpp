// The language table: how its text is read, how the language is chosen, and how widgets follow
// a switch.
#include "engine/native/desktop_native.h"
#include "engine/scenario/child_process.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "publisher/lang_change.h"
#include "publisher/localization_image.h"
#include "publisher/localization_manager.h"
#include "publisher/localization_text.h"
#include "publisher_world.h"

using namespace engine;
using namespace publisher_test;

namespace {

// A world whose assets folder holds nothing but the given table.
struct TableWorld {
    // Declared before world, so it is destroyed after it: the world is gone before the folder it
    // reads from.
    busline_test::ScratchDir dir;
    std::unique_ptr<World> world;
    // No value leaves the folder without a lang.txt, which is not the same as an empty table. The
    // file is written before the world is created, so the table is in place whenever it is first
    // read.
    explicit TableWorld(const std::optional<std::string>& table) {
        std::filesystem::create_directories(dir / "resources" / "My");
        if (table) busline_test::writeText(dir / "resources" / "My" / "lang.txt", *table);
        world = std::make_unique<World>(WorldOptions{.assets = dir.path()});
    }
};

// Returns a text that still shows the initial wording; the key takes effect when a frame runs. The
// default "placeholder" makes a label that was never translated easy to tell from one showing its
// key.
Text* label(World& w, const std::string& key, const std::string& initial = "placeholder") {
    GameObject* o = w.createObject("Label");
    auto* text = o->addComponent<Text>();
    text->text = initial;
    o->addComponent<LocalizationText>()->key = key;
    return text;
}

}  // namespace

TEST(LanguageTable, ReadsKeyChineseEnglishLinesAndReportsDamagedOnes) {
    // Fields are split at "=" and those after the third are ignored, so "four=四=Four=ignored"
    // gives 四 and Four. A carriage return is dropped from the end of the line, an empty
    // translation is accepted, and the last line needs no line break.
    const auto t = LocalizationManager::parse(
        "a=甲=A\n"
        "four=四=Four=ignored\n"
        "crlf=回车=Return\r\n"
        "short=only two\n"
        "\n"
        "a=再=Again\n"
        "=空=Empty key\n"
        "empty==\n"
        "last=末=Last");
    EXPECT_EQ(t.zh.at("a"), "甲");
    EXPECT_EQ(t.en.at("a"), "A");  // the repeated key keeps its first entry
    EXPECT_EQ(t.zh.at("four"), "四");
    EXPECT_EQ(t.en.at("four"), "Four");
    EXPECT_EQ(t.en.at("crlf"), "Return");
    EXPECT_EQ(t.en.at("empty"), "");
    EXPECT_EQ(t.en.at("last"), "Last");
    EXPECT_FALSE(t.zh.count("short"));
    ASSERT_EQ(t.problems.size(), 3u);
    EXPECT_NE(t.problems[0].find("line 4"), std::string::npos);
    EXPECT_NE(t.problems[1].find("line 6"), std::string::npos);
    EXPECT_NE(t.problems[2].find("line 7"), std::string::npos);
}

TEST(LanguageTable, ADamagedOrMissingTableIsReportedOnceAndKeysShowThemselves) {
    // Each line of the first table has only two fields, so both are skipped and "x" has no entry,
    // just as when the file is absent.
    for (std::optional<std::string> table : {std::optional<std::string>("x=一\ny=二\n"),
                                             std::optional<std::string>()}) {
        SCOPED_TRACE(table ? "damaged" : "missing");
        log::clearCaptured();
        TableWorld tw(table);
        World& w = *tw.world;
        w.prefs().setString("lang", "en");
        // Two labels on the same key over three frames give six occasions to complain, yet each
        // message is expected once. The log is cleared for each case, so the counts do not add up
        // across them.
        Text* a = label(w, "x");
        Text* b = label(w, "x");
        for (int i = 0; i < 3; ++i) w.frame(kFrame);
        EXPECT_EQ(a->text, "x");
        EXPECT_EQ(b->text, "x");
        const auto& lines = log::captured();
        const auto count = [&](const char* part) {
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find(part) != std::string::npos;
            });
        };
        EXPECT_EQ(count(table ? "2 damaged lines skipped" : "every text shows its key"), 1);
        EXPECT_EQ(count("no entry for key 'x'"), 1);
    }
}

TEST(LanguageTable, StoredLanguageOrTheChannelsChoosesTheTexts) {
    struct Case {
        const char* name;
        // A stored code wins over the channel, as the first row shows. With nothing stored,
        // "overseas" gives English and the other channels tried give Chinese, and that choice is
        // written back. "fr" is kept as stored although it reads the English texts.
        std::optional<std::string> stored;
        std::string channel;  // reported by the stand-in; "" for the test-mode bridge ("none")
        std::string lang;     // stored afterwards
        std::string shown;
    };
    const Case cases[] = {
        {"stored zh", "zh", "overseas", "zh", "第一行\n第二行"},
        {"stored en", "en", "", "en", "first\nsecond"},
        {"another code reads English", "fr", "", "fr", "first\nsecond"},
        {"none stored, overseas", std::nullopt, "overseas", "en", "first\nsecond"},
        {"none stored, test mode", std::nullopt, "", "zh", "第一行\n第二行"},
        {"none stored, hw", std::nullopt, "hw", "zh", "第一行\n第二行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "@@" stands for a line break inside a text, since a real one would end the entry.
        TableWorld tw(std::string("two=第一行@@第二行=first@@second\n"));
        World& w = *tw.world;
        auto* bridge = w.createObject("RewardNode")->addComponent<Constant>();
        if (!c.channel.empty()) {
            auto& standIn = DesktopNative::install(w);
            auto s = standIn.settings();
            s.channel = c.channel;
            standIn.configure(s);
            bridge->isTest = false;
        }
        if (c.stored) w.prefs().setString("lang", *c.stored);
        Text* text = label(w, "two");
        w.frame(kFrame);
        EXPECT_EQ(text->text, c.shown);
        EXPECT_EQ(w.prefs().getString("lang"), c.lang);
        // Detached before this case's world goes, so a following row with an empty channel does
        // not start with a layer attached.
        NativeLayer::attach(nullptr);
    }
}

TEST(LanguageTable, WidgetsFollowASwitchOnTheNextFrameAndCodeChangesKeys) {
    TableWorld tw(std::string("title=标题=Title\nobjective.a=甲=Go A\nobjective.b=乙=Go B\n"));
    World& w = *tw.world;
    w.prefs().setString("lang", "en");
    Text* title = label(w, "title");
    Text* objective = label(w, "objective.a");
    GameObject* flag = w.createObject("Flag");
    auto* image = flag->addComponent<Image>();
    image->sprite = Sprite::load("scene/flag", &w);
    auto* pictures = flag->addComponent<LocalizationImage>();
    pictures->zh = Sprite::load("flag_zh", &w);
    pictures->en = Sprite::load("flag_en", &w);
    w.frame(kFrame);
    EXPECT_EQ(title->text, "Title");
    EXPECT_EQ(image->sprite.name(), "flag_en");

    LocalizationManager::GetInstance().setLang("zh");
    // setLang does not touch the widgets; each one notices the new language when the next frame
    // runs. Code that reads a text straight after a switch still gets the old wording.
    EXPECT_EQ(title->text, "Title");  // not before the next frame
    w.frame(kFrame);
    EXPECT_EQ(title->text, "标题");
    EXPECT_EQ(objective->text, "甲");
    EXPECT_EQ(image->sprite.name(), "flag_zh");
    EXPECT_EQ(w.prefs().getString("lang"), "zh");

    // Code that writes a localised widget gives it a key: shown at once, and it keeps following.
    LocalizationText::show(objective, "objective.b");
    EXPECT_EQ(objective->text, "乙");
    // Text written directly into a localised widget lasts only until the next frame, when the
    // widget puts its key's text back. Changing the wording for good means changing the key
    // through show().
    objective->text = "written over";
    w.frame(kFrame);
    EXPECT_EQ(objective->text, "乙");

    // A code with no picture of its own keeps the one shown.
    LocalizationManager::GetInstance().setLang("fr");
    w.frame(kFrame);
    EXPECT_EQ(title->text, "Title");
    EXPECT_EQ(image->sprite.name(), "flag_zh");
    // The widget has taken in the new code even though its picture stayed at flag_zh.
    EXPECT_EQ(pictures->key, "fr");
}

TEST(LanguageTable, TheShippedTableHoldsEveryKeyTheCodeShows) {
    World w;
    phoneEdition(w);
    const auto& mgr = LocalizationManager::GetInstance();
    for (const char* key : {"objective.boarded.1", "objective.boarded.4", "objective.chase.1",
                            "objective.chase.4", "objective.supplies", "level.timeOver",
                            "publisher.serviceTip"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(mgr.dic1.count(key));
        EXPECT_TRUE(mgr.dic2.count(key));
    }
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides alone. Its language
// part must be "zh" for "none"; all else, including nothing set at all, gives "overseas". "zu_ZA"
// is there to catch a comparison of the first letter only.
TEST(DesktopLanguage, TheLocaleChoosesTheDefaultChannel) {
    struct Case {
        const char *all, *messages, *lang, *channel;
    };
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "none"},
        {nullptr, nullptr, "zh_TW", "none"},
        {nullptr, nullptr, "zh", "none"},
        {nullptr, nullptr, "en_GB.UTF-8", "overseas"},
        {nullptr, nullptr, "zu_ZA", "overseas"},
        {nullptr, nullptr, nullptr, "overseas"},
        {"", "zh_CN.UTF-8", "en_US.UTF-8", "none"},   // an empty LC_ALL counts as unset
        {"C.UTF-8", "zh_CN.UTF-8", "zh_CN", "overseas"},  // LC_ALL wins
        {nullptr, "de_DE", "zh_CN", "overseas"},      // then LC_MESSAGES
    };
    for (const Case& c : cases) {
        // A null pointer cannot be turned into a string, so an unset variable is traced as "-".
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") +
                     " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(channelForLocale(c.all, c.messages, c.lang), c.channel);
    }
}

// The stored language and the manager's can differ: LangChange writes "zh" to the settings, while
// the manager and the label on screen stay with English.
TEST(LanguageTable, LangChangeStoresChineseWithoutSwitchingTheManager) {
    TableWorld tw(std::string("k=中=En\n"));
    World& w = *tw.world;
    w.prefs().setString("lang", "en");
    Text* text = label(w, "k");
    w.frame(kFrame);
    w.createObject("Switch")->addComponent<LangChange>();
    w.frame(kFrame);
    EXPECT_EQ(w.prefs().getString("lang"), "zh");
    EXPECT_EQ(LocalizationManager::GetInstance().language, "en");
    EXPECT_EQ(text->text, "En");
}

// Only the bracket at the end is exchanged: "START ENGINE (E)" with "M" becomes "START ENGINE
// (M)". With no key bound the bracket goes together with the space before it, so "Fasten belt (B)"
// ends at the "t".
TEST(LanguageTable, AKeyHintNamesTheBoundKeyOrGoes) {
    struct Case {
        const char* text;
        const char* key;
        const char* shown;
    };
    const Case cases[] = {
        {"START ENGINE (E)", "M", "START ENGINE (M)"},
        {"启动引擎 (E)", "Space", "启动引擎 (Space)"},
        {"Fasten belt (B)", "", "Fasten belt"},
        {"No bracket here", "M", "No bracket here"},
        {"(E)", "M", "(E)"},  // nothing before the bracket: not a hint
        {"", "M", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizationText::withKeyHint(c.text, c.key), c.shown) << c.text;
}
