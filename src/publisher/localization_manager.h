#pragma once
// The language table and the current language. The table is the text resource "My/lang"
// (assets/resources/My/lang.txt, written by tools/lang/make_lang.py): one line per key,
//
//     key=Chinese text=English text
//
// separated by "=" (so a text cannot hold one), fields after the third ignored, "@@" standing for
// a line break. The manager reads it once, when it is first asked for, and answers look-ups in
// the current language: "zh" picks the Chinese texts, any other code the English ones. A
// damaged line is skipped and the table's problems are reported together, once.
//
// The language is stored under "lang". A player without one gets "en" on the "overseas" channel
// and "zh" elsewhere; the start-up chain resets it from the channel at every start, and then
// gives back the language the player chose in the settings dialog (kept under "ChosenLang"), so
// that choice lasts from one start to the next.
#include "engine/scene/world.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class LocalizationManager : public engine::WorldSystem {
  public:
    static constexpr int kOrder = engine::system_order::kGame;
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";
    static constexpr const char* kTableResource = "My/lang";
    static constexpr const char* kChosenKey = "ChosenLang";

    explicit LocalizationManager(engine::World& world);

    // The running world's manager, made (and the table read) on first use.
    static LocalizationManager& GetInstance();

    std::string language = chinese;
    std::map<std::string, std::string> dic1;  // key -> Chinese
    std::map<std::string, std::string> dic2;  // key -> English

    // Sets the language and stores it under "lang".
    void setLang(const std::string& code);
    // The player's own choice (the settings dialog): set, and kept for later starts.
    void choose(const std::string& code);
    // After the start-up rule: the player's kept choice, when it is one of the game's languages.
    // A kept value that is not is reported and forgotten. True when a choice was applied.
    bool applyChoice();
    // The key's text in the current language, or nothing when the table lacks the key.
    std::optional<std::string> GetValue(const std::string& key) const;
    // What a widget shows for `key`: its text with "@@" made a line break, or the key itself when
    // the table lacks it (reported once per key), so a missing entry is visible, never blank.
    std::string display(const std::string& key);
    // The wording a text built in code takes: Chinese when the language is "zh".
    bool isChinese() const { return language == chinese; }

    struct Table {
        std::map<std::string, std::string> zh, en;
        std::vector<std::string> problems;  // "line N: why", in line order
    };
    // Splits a table's text; never fails, every damaged line is a problem and is skipped.
    static Table parse(std::string_view text);

  private:
    LocalizationManager() = default;
    engine::World* world_ = nullptr;
    std::set<std::string> reportedMissing_;
};

// Replaces every "@@" with a line feed.
std::string withLineBreaks(std::string_view text);
