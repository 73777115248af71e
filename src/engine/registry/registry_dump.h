#pragma once
// The registry as data: every component type with its base, its fields (type, default, whether
// a reference or an array, whether read-only) and its operations, as JSON text. `busline
// --dump-registry` prints it; the scene generators check what they write against a committed copy.
#include <string>

namespace engine {

class Registry;

// Types, fields and operations sorted by name, one field or operation a line, so a copy diffs
// well. Builds one instance of each type to read its defaults.
std::string registryDumpText(Registry& registry);

}  // namespace engine
