/*
 * Reads a text file of controller mappings from the user's configuration folder, one mapping per
 * line. Each line is trimmed, then checked by mappingProblem(), and only a well-formed one is
 * asked for its platform. Bad lines are logged and counted without stopping the read, while lines
 * for other platforms are dropped silently.
 */
#include "engine/input/controller_mappings.h"

#include "engine/base/log.h"
#include "engine/base/user_folders.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace engine {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The pieces are views into the line and live only as long as its text. The loop runs while start
// equals the size too, so "a," gives "a" and an empty field, and an empty line gives one empty
// field.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t comma = std::min(line.find(',', start), line.size());
        out.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

}  // namespace

std::optional<std::string> mappingProblem(std::string_view line) {
    const auto f = fields(trimmed(line));
    if (f.size() < 3) return "a mapping is a GUID, a name and the controls, separated by commas";
    const std::string_view guid = f[0];
    bool hex = guid.size() == 32;
    for (char c : guid) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (!hex && guid != "xinput")
        return "'" + std::string(guid) + "' is not a 32-digit controller GUID";
    if (trimmed(f[1]).empty()) return std::string("the controller has no name");
    int controls = 0;
    for (size_t i = 2; i < f.size(); ++i) {
        const std::string_view item = trimmed(f[i]);
        if (item.empty()) continue;  // a trailing comma
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon + 1 == item.size())
            return "'" + std::string(item) + "' is not a control:input pair";
        // The platform entry is no control, so a mapping with nothing else after the name is
        // refused.
        if (item.substr(0, colon) != "platform") ++controls;
    }
    if (controls == 0) return std::string("the mapping names no control");
    return std::nullopt;
}

std::string mappingPlatform(std::string_view line) {
    for (std::string_view item : fields(line)) {
        item = trimmed(item);
        if (item.substr(0, 9) == "platform:") return std::string(trimmed(item.substr(9)));
    }
    return {};
}

std::filesystem::path controllerMappingsPath() {
    return userFolder("XDG_CONFIG_HOME", ".config") / "busline" / "gamecontrollerdb.txt";
}

ControllerMappingFile readControllerMappings(const std::filesystem::path& path) {
    ControllerMappingFile out;
    std::error_code ec;
    // With the error code this check does not throw; a path that cannot be examined is treated as
    // a missing file.
    if (!std::filesystem::exists(path, ec)) return out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warn("input: cannot read the controller mappings in {}", path.string());
        return out;
    }
    out.found = true;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what a text editor shows.
        ++number;
        const std::string_view t = trimmed(line);
        if (t.empty() || t.front() == '#') continue;
        if (auto problem = mappingProblem(t)) {
            log::warn("input: {} line {}: {}; the line is skipped", path.string(), number,
                      *problem);
            ++out.malformed;
            continue;
        }
        const std::string platform = mappingPlatform(t);
        if (!platform.empty() && platform != "Linux") continue;
        // Copied into a string because the view points into the buffer that the next getline
        // overwrites.
        out.mappings.push_back({number, std::string(t)});
    }
    return out;
}

}  // namespace engine
