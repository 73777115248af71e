/*
 * Loads a two-language text table and answers look-ups in the current language. The constructor
 * parses the table and then settles the language from the stored preference, or from the store
 * channel when there is none. Later changes go through setLang, which updates both the member and
 * the preference. Widgets read texts through display(), which builds on GetValue and falls back to
 * the key.
 */
#include "publisher/localization_manager.h"

#include "core/pref_keys.h"
#include "engine/app/resources.h"
#include "engine/base/log.h"
#include "engine/registry/registry.h"
#include "engine/settings/settings_store.h"
#include "publisher/constant.h"

namespace {

// More than this many damaged lines are counted, not listed.
constexpr size_t kProblemsListed = 8;

}  // namespace

// Pairs are taken from the left and never overlap: "a@@@b" becomes "a", a line feed, then "@b". A
// lone "@" is kept.
std::string withLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

LocalizationManager::Table LocalizationManager::parse(std::string_view text) {
    Table t;
    size_t lineNo = 0;
    size_t pos = 0;
    // The bound includes text.size() so that the final find may start at the very end. Text ending
    // in a line feed yields one last empty line, which is skipped, and pos then passes the size
    // and ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        ++lineNo;
        pos = end + 1;
        // A table saved with Windows line ends would otherwise carry a stray carriage return at
        // the end of every English text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        std::vector<std::string_view> fields;
        size_t from = 0;
        while (true) {
            size_t eq = line.find('=', from);
            // Empty fields count: "k=a=" splits into "k", "a" and "", so it is accepted with an
            // empty English text, while "k=a" has two fields and is reported.
            fields.push_back(line.substr(from, eq == std::string_view::npos ? eq : eq - from));
            if (eq == std::string_view::npos) break;
            from = eq + 1;
        }
        if (fields.size() < 3) {
            t.problems.push_back(
                fmt::format("line {}: {} field{} where key=Chinese=English needs three", lineNo,
                            fields.size(), fields.size() == 1 ? "" : "s"));
            continue;
        }
        std::string key(fields[0]);
        if (key.empty()) {
            t.problems.push_back(fmt::format("line {}: the key is empty", lineNo));
            continue;
        }
        // Both maps receive their entries together below, so looking in zh alone is enough to find
        // a repeated key.
        if (t.zh.count(key)) {
            t.problems.push_back(fmt::format(
                "line {}: key '{}' is given again; the first entry stays", lineNo, key));
            continue;
        }
        t.zh.emplace(key, std::string(fields[1]));
        t.en.emplace(std::move(key), std::string(fields[2]));
    }
    return t;
}

LocalizationManager::LocalizationManager(engine::World& world) : world_(&world) {
    auto text = world.resources().loadText(kTableResource);
    if (!text) {
        engine::log::error(
            "language table: resource '{}' under {}/resources cannot be used; every text shows "
            "its key",
            kTableResource, world.resources().assets().string());
    } else {
        Table t = parse(*text);
        if (!t.problems.empty()) {
            std::string list;
            for (size_t i = 0; i < t.problems.size() && i < kProblemsListed; ++i)
                list += "\n  " + t.problems[i];
            if (t.problems.size() > kProblemsListed)
                list += fmt::format("\n  ... and {} more", t.problems.size() - kProblemsListed);
            engine::log::error("language table '{}': {} damaged line{} skipped:{}", kTableResource,
                               t.problems.size(), t.problems.size() == 1 ? "" : "s", list);
        }
        dic1 = std::move(t.zh);
        dic2 = std::move(t.en);
    }
    auto& prefs = world.prefs();
    // Only a missing preference consults the channel. A stored code is taken as it is, even an
    // unknown one, which GetValue then answers from the English table.
    if (!prefs.hasKey(PrefKeys::Lang))
        prefs.setString(PrefKeys::Lang,
                        Constant::instance().getChannel() == "overseas" ? english : chinese);
    setLang(prefs.getString(PrefKeys::Lang));
}

LocalizationManager& LocalizationManager::GetInstance() {
    engine::World* w = engine::World::current();
    if (!w) {
        // Outside any world (tools, static set-up) there is no table to read: keys show as they
        // are, and nothing is stored.
        static LocalizationManager orphan;
        return orphan;
    }
    return w->system<LocalizationManager>();
}

// The member changes even without a world; only the storing is left out then.
void LocalizationManager::setLang(const std::string& code) {
    language = code;
    if (world_) world_->prefs().setString(PrefKeys::Lang, code);
}

void LocalizationManager::choose(const std::string& code) {
    setLang(code);
    if (world_) world_->prefs().setString(kChosenKey, code);
}

// Uses setLang rather than choose because the choice is already stored under kChosenKey. An
// unknown code is deleted, so the warning does not come back on the next call.
bool LocalizationManager::applyChoice() {
    if (!world_) return false;
    engine::SettingsStore& prefs = world_->prefs();
    if (!prefs.hasKey(kChosenKey)) return false;
    const std::string code = prefs.getString(kChosenKey);
    if (code != chinese && code != english) {
        engine::log::warn(
            "settings: the kept language '{}' is not one of the game's ('zh', 'en'); "
            "the channel's language stays",
            code);
        prefs.deleteKey(kChosenKey);
        return false;
    }
    setLang(code);
    return true;
}

std::optional<std::string> LocalizationManager::GetValue(const std::string& key) const {
    const auto& table = language == chinese ? dic1 : dic2;
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// A key is remembered once reported, whatever the language. The parsed tables hold the same keys,
// so switching language would not turn up a missing entry.
std::string LocalizationManager::display(const std::string& key) {
    if (auto value = GetValue(key)) return withLineBreaks(*value);
    if (reportedMissing_.insert(key).second)
        engine::log::error("language table: no entry for key '{}'; the key is shown instead", key);
    return key;
}

namespace {

// `static:LocalizationManager.language`: the running world's current language.
const bool kStatics = [] {
    // Writing this static goes through setLang, so it changes the stored language but not the
    // player's kept choice. Values other than strings are refused.
    engine::Registry::instance().addStatic(
        {"LocalizationManager", "language",
         [] { return nlohmann::json(LocalizationManager::GetInstance().language); },
         [](const nlohmann::json& j) {
             if (!j.is_string()) return false;
             LocalizationManager::GetInstance().setLang(j.get<std::string>());
             return true;
         }});
    return true;
}();

}  // namespace
