#pragma once
// The folders the XDG base directory rules give a program's files: the variable's value when it
// is an absolute path, otherwise HOME (or the password entry's home) with the usual subfolder.
// A relative value is invalid and ignored, as an unset one (said once per variable).
#include <filesystem>

namespace engine {

// `variable`: "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" ...; `underHome`: where it
// defaults to under the home folder (".config", ".local/share", ".local/state").
std::filesystem::path userFolder(const char* variable, const std::filesystem::path& underHome);

}  // namespace engine
