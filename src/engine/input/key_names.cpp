/*
 * Holds the table of key names that count as real and looks names up in it without regard to case.
 * The table is built once and then only read, and canonicalKeyName() returns its spelling, so
 * names that went through it can be compared exactly.
 */
#include "engine/input/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace engine {
namespace {

const std::vector<std::string>& known() {
    // A function's static is built on the first call, so lookups made while other globals are
    // being initialised find it ready.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (char c = 'A'; c <= 'Z'; ++c) n.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
        for (int i = 1; i <= 24; ++i) n.push_back("F" + std::to_string(i));
        for (char c = '0'; c <= '9'; ++c) n.push_back(std::string("Keypad ") + c);
        for (const char* s :
             {"Return", "Escape", "Backspace", "Tab", "Space", "-", "=", "[", "]", "\\", "#", ";",
              "'", "`", ",", ".", "/", "CapsLock", "PrintScreen", "ScrollLock", "Pause", "Insert",
              "Home", "PageUp", "Delete", "End", "PageDown", "Right", "Left", "Down", "Up",
              "Numlock", "Keypad /", "Keypad *", "Keypad -", "Keypad +", "Keypad Enter",
              "Keypad .", "Keypad =", "Application", "Menu", "Left Ctrl", "Left Shift", "Left Alt",
              "Left GUI", "Right Ctrl", "Right Shift", "Right Alt", "Right GUI", "PadA", "PadB",
              "PadX", "PadY", "PadStart", "PadBack", "PadGuide", "PadLeftShoulder",
              "PadRightShoulder", "PadLeftStick", "PadRightStick", "PadUp", "PadDown", "PadLeft",
              "PadRight"})
            n.emplace_back(s);
        return n;
    }();
    return names;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// A linear search that returns the table's own spelling: "left shift" gives "Left Shift". An empty
// name matches nothing.
std::optional<std::string> canonicalKeyName(std::string_view name) {
    for (const std::string& k : known())
        if (sameName(k, name)) return k;
    return std::nullopt;
}

// Tests only the prefix, not the table, so a true result does not prove that the key exists. The
// bare word "Pad" is too short to count.
bool isPadKey(std::string_view name) {
    return name.size() > 3 && sameName(name.substr(0, 3), "Pad");
}

}  // namespace engine
