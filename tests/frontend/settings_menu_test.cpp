// The settings dialog ships each action with the keys the gameplay scene's controls give it, and
// lists every action those controls offer: otherwise a player who opens the settings before a
// level would get other keys than one who did not, or find an action missing from the list.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::string>;

// Reads the shipped JSON and compares two maps from action to keys. collect() walks the gameplay
// scene and the templates for the controls' keys, while findComponent() finds the settings dialog
// in the menu scene and split() turns its comma lists into the same form. The maps are then
// checked in both directions, so a missing row and a surplus row both fail.
const fs::path kAssets = fs::path(BUSLINE_TEST_DATA).parent_path().parent_path() / "assets";

nlohmann::json read(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// Every KeyControl with an action under `node`: action -> its keys (all must agree).
void collect(const nlohmann::json& node, std::map<std::string, Keys>& out, std::vector<std::string>& clashes) {
    if (node.is_object()) {
        if (node.value("type", "") == "KeyControl" && !node.value("action", std::string()).empty()) {
            const std::string action = node["action"];
            Keys keys = node.value("keys", Keys{});
            // Keys are compared in order, so the same two keys swapped count as a clash. The first
            // control found keeps its entry, since emplace does not overwrite.
            if (auto it = out.find(action); it != out.end() && it->second != keys)
                clashes.push_back(action);
            out.emplace(action, keys);
        }
        for (const auto& [_, v] : node.items()) collect(v, out, clashes);
    } else if (node.is_array()) {
        for (const auto& v : node) collect(v, out, clashes);
    }
}

// Depth first, returning the first match or null. The pointer leads into the given tree, which
// must outlive it.
const nlohmann::json* findComponent(const nlohmann::json& node, const std::string& type) {
    if (node.is_object()) {
        if (node.value("type", "") == type) return &node;
        for (const auto& [_, v] : node.items())
            if (auto* f = findComponent(v, type)) return f;
    } else if (node.is_array()) {
        for (const auto& v : node)
            if (auto* f = findComponent(v, type)) return f;
    }
    return nullptr;
}

Keys split(const std::string& list) {
    Keys out;
    size_t start = 0;
    while (start <= list.size()) {
        // With no comma left, the piece runs to the end of the list. For "W,Comma" the pieces are
        // W and Comma, and the second becomes a real comma, which could not be stored as itself in
        // a comma-separated list.
        size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) out.push_back(list.substr(start, comma - start));
        if (!out.empty() && out.back() == "Comma") out.back() = ",";  // the stored spelling
        start = comma + 1;
    }
    return out;
}

}  // namespace

TEST(SettingsMenuScene, TheDialogShipsTheKeysTheLevelsControlsShip) {
    std::map<std::string, Keys> level;
    std::vector<std::string> clashes;
    collect(read(kAssets / "scenes" / "GamePlay.json"), level, clashes);
    for (const auto& t : fs::directory_iterator(kAssets / "templates"))
        if (t.path().extension() == ".json") collect(read(t.path()), level, clashes);
    // The streamed message is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(clashes.empty()) << "controls of one action with different keys: " << clashes.front();
    // Guards against an empty pass: with no controls collected, the comparison loop below would
    // check nothing.
    ASSERT_GE(level.size(), 10u) << "the gameplay scene's bindable controls were not found";

    const nlohmann::json scene = read(kAssets / "scenes" / "MainMenu.json");
    const nlohmann::json* menu = findComponent(scene, "SettingsMenu");
    ASSERT_TRUE(menu);
    const auto actions = (*menu)["actions"].get<std::vector<std::string>>();
    const auto keys = (*menu)["actionKeys"].get<std::vector<std::string>>();
    // The two lists are paired by index, so their lengths must agree before keys[i] is read.
    ASSERT_EQ(actions.size(), keys.size());
    std::map<std::string, Keys> dialog;
    for (size_t i = 0; i < actions.size(); ++i) dialog[actions[i]] = split(keys[i]);

    for (const auto& [action, k] : level) {
        ASSERT_TRUE(dialog.count(action)) << "the settings dialog has no row for " << action;
        EXPECT_EQ(dialog[action], k) << action;
    }
    for (const auto& [action, _] : dialog)
        EXPECT_TRUE(level.count(action)) << action << " is in the settings but no control of a level uses it";
}
