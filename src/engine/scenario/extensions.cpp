#include "engine/scenario/extensions.h"

#include <map>

namespace engine::scenario {
namespace {
std::map<std::string, CommandHandler, std::less<>>& commands() {
    static std::map<std::string, CommandHandler, std::less<>> m;
    return m;
}
std::map<std::string, ProbeHandler, std::less<>>& probes() {
    static std::map<std::string, ProbeHandler, std::less<>> m;
    return m;
}
}  // namespace

bool registerCommand(std::string name, CommandHandler handler) {
    commands()[std::move(name)] = std::move(handler);
    return true;
}
bool registerProbe(std::string prefix, ProbeHandler handler) {
    probes()[std::move(prefix)] = std::move(handler);
    return true;
}
const CommandHandler* findCommand(std::string_view name) {
    auto it = commands().find(name);
    return it == commands().end() ? nullptr : &it->second;
}
const ProbeHandler* findProbe(std::string_view prefix) {
    auto it = probes().find(prefix);
    return it == probes().end() ? nullptr : &it->second;
}

}  // namespace engine::scenario
