#pragma once
// The player's own game-controller mappings: a file in the format SDL's community database uses
// (one controller a line: "GUID,name,a:b0,b:b1,...,platform:Linux,"), read at start from
// $XDG_CONFIG_HOME/busline/gamecontrollerdb.txt (else ~/.config/busline/gamecontrollerdb.txt).
// Blank lines and lines starting with '#' are comments. A malformed line is reported in the log
// with its line number and skipped; the others still load. Lines for another platform are left
// out quietly, as SDL itself does.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ControllerMapping {
    int line = 0;  // in the file, from 1
    std::string text;
};

struct ControllerMappingFile {
    bool found = false;  // the file exists and could be read
    std::vector<ControllerMapping> mappings;
    int malformed = 0;
};

// Why a line is not a mapping, or nothing when it is one.
std::optional<std::string> mappingProblem(std::string_view line);
// The platform a mapping names ("platform:Linux"), or empty when it names none.
std::string mappingPlatform(std::string_view line);

std::filesystem::path controllerMappingsPath();
// Reads and checks `path` (a missing file is no error: most players have none).
ControllerMappingFile readControllerMappings(const std::filesystem::path& path);

}  // namespace engine
