/*
 * Keeps the commands and probes that subsystems register, and finds them by name together with the
 * runner's built-in ones. Registration refuses a name that either source already holds, so the
 * built-in-first order of a lookup does not hide a registered entry. Entries are added but not
 * removed here, and map nodes stay in place, so pointers to registered entries survive later
 * registrations. The reference text is printed from both sources.
 */
#include "engine/scenario/extensions.h"

#include "engine/base/log.h"
#include "engine/scenario/runner.h"

#include <fmt/format.h>

#include <map>

namespace engine::scenario {
namespace {
// Created on the first call, because static initialisers in other .cpp files register here and
// their order across files is not fixed. std::less<> lets find() take a string_view without
// building a string.
std::map<std::string, Command, std::less<>>& commands() {
    static std::map<std::string, Command, std::less<>> m;
    return m;
}
std::map<std::string, ProbeHandler, std::less<>>& probes() {
    static std::map<std::string, ProbeHandler, std::less<>> m;
    return m;
}

const Command* findBuiltInCommand(std::string_view name) {
    for (const Command& c : builtInCommands())
        if (c.spec.name == name) return &c;
    return nullptr;
}

const ProbeHandler* findBuiltInProbe(std::string_view prefix) {
    for (const auto& [name, handler] : builtInProbes())
        if (name == prefix) return &handler;
    return nullptr;
}
}  // namespace

bool registerCommand(CommandSpec spec, CommandHandler handler) {
    // A nested command's own key is the wrapper around its arguments, so their names are free. For
    // a plain one, Args relies on the first argument being the command's key when it words its
    // messages.
    bool ownKeyFirst = spec.nested || (!spec.args.empty() && spec.args.front().key == spec.name);
    if (spec.name.empty() || !ownKeyFirst) {
        log::error("scenario command '{}': its first key must be its own name; it is not added",
                   spec.name);
        return false;
    }
    if (findBuiltInCommand(spec.name) || commands().count(spec.name)) {
        log::error("scenario command '{}' is registered twice; the first one stays", spec.name);
        return false;
    }
    // Copied before the spec is moved from: the order in which call arguments are evaluated is not
    // fixed, so reading spec.name inside the call could find it already empty.
    std::string name = spec.name;
    commands().emplace(std::move(name), Command{std::move(spec), std::move(handler)});
    return true;
}

bool registerProbe(std::string prefix, ProbeHandler handler) {
    if (findBuiltInProbe(prefix) || probes().count(prefix)) {
        log::error("scenario probe '{}' is registered twice; the first one stays", prefix);
        return false;
    }
    probes().emplace(std::move(prefix), std::move(handler));
    return true;
}

const Command* findCommand(std::string_view name) {
    if (const Command* c = findBuiltInCommand(name)) return c;
    auto it = commands().find(name);
    return it == commands().end() ? nullptr : &it->second;
}

const ProbeHandler* findProbe(std::string_view prefix) {
    if (const ProbeHandler* p = findBuiltInProbe(prefix)) return p;
    auto it = probes().find(prefix);
    return it == probes().end() ? nullptr : &it->second;
}

// Follows the map's order, so the list is sorted by name and does not depend on which initialiser
// ran first.
std::vector<const Command*> registeredCommands() {
    std::vector<const Command*> all;
    for (auto& [name, c] : commands()) all.push_back(&c);
    return all;
}

std::string commandReference() {
    std::vector<const CommandSpec*> core, more;
    for (const Command& c : builtInCommands()) core.push_back(&c.spec);
    for (const Command* c : registeredCommands()) more.push_back(&c->spec);
    return fmt::format("{}\nThese come with their subsystems:\n\n{}\nWhat each key takes:\n\n{}",
                       commandTable(core), commandTable(more), keyTable([&] {
                           // Works on a copy, since core is also read for the first table in the
                           // same call.
                           std::vector<const CommandSpec*> all = core;
                           all.insert(all.end(), more.begin(), more.end());
                           return all;
                       }()));
}

}  // namespace engine::scenario
