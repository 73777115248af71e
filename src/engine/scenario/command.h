#pragma once
// What a scenario command takes, declared once: each key's name, the kind of value it holds (read
// through the same field codecs that read scene files), whether it is required, its default and a
// line of help. The runner checks a command line against this before the command runs, so every
// command reports a missing, unknown or wrongly typed key the same way
// ("teleport: 'yaw' expected a number, found \"x\""), and docs/scenario.md's command tables are
// printed from the same declarations (`busline --dump-scenario-commands`).
#include "engine/registry/field_codec.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::scenario {

// The kind of value a key holds.
struct ArgType {
    std::string shown;     // in a command's synopsis: "REF", "s", "[x, y, z]"
    std::string expected;  // in messages: "a number of seconds from 0 to 1e9"
    // Whether the value is of this kind.
    std::function<bool(const nlohmann::json&)> accepts;
    // For lists: the kind of each entry, so a message can name the entry that is wrong.
    std::shared_ptr<const ArgType> entry;
};

// A value the field codec of T reads, that `extra` (when given) also accepts.
template <typename T>
ArgType codecType(std::string shown, std::string expected,
                  std::function<bool(const T&)> extra = nullptr) {
    return {std::move(shown), std::move(expected),
            [extra](const nlohmann::json& j) {
                T v{};
                NullFieldContext plain;
                return FieldCodec<T>::fromJson(j, v, plain) && !plain.failed &&
                       (!extra || extra(v));
            },
            nullptr};
}

// A non-empty string naming an object, a component or a field.
ArgType refType(std::string shown = "REF");
ArgType textType(std::string shown, std::string expected);
ArgType flagType(std::string shown = "bool");
ArgType numberType(double min, double max, std::string shown, std::string expected);
ArgType wholeType(int64_t min, int64_t max, std::string shown, std::string expected);
ArgType secondsType(std::string shown = "s");
// An object (its position) or a point [x, y, z].
ArgType placeType();
// One of the given words.
ArgType choiceType(std::vector<std::string> words);
// Any JSON value (an operation's argument, a value to compare with).
ArgType anyType(std::string shown = "v");
ArgType eitherType(ArgType a, ArgType b);
// A list of at least `minSize` entries of one kind.
ArgType listType(ArgType entry, std::string shown, std::string expected, size_t minSize = 0);
// The type, or null (which gives a stand-in value back).
ArgType orNullType(ArgType t);

struct ArgSpec {
    std::string key;
    ArgType type;
    bool required = false;
    nlohmann::json fallback;  // the value of an optional key that is absent; null when none
    std::string help;
};

ArgSpec required(std::string key, ArgType type, std::string help);
ArgSpec optional(std::string key, ArgType type, std::string help,
                 nlohmann::json fallback = nullptr);

struct CommandSpec;
// An object with keys of its own, declared as a nested command's are (`spec`; its name is the
// one messages use): a list entry such as one stop of a drive. Read an entry with
// Args(spec, {{spec.name, entry}}).
ArgType recordType(std::shared_ptr<const CommandSpec> spec, std::string shown,
                   std::string expected);

struct CommandSpec {
    std::string name;
    std::string effect;  // one line for the command table
    // The command's keys. Unless `nested`, the first is the command's own key ({"run": 2}).
    std::vector<ArgSpec> args;
    // The keys live in the object the command's own key holds: {"drive": {"to": ..., ...}}.
    bool nested = false;
};

// A command line checked against its spec. Values of absent optional keys are their fallback.
class Args {
  public:
    // Checks `line` (a command object whose first key is spec.name); throws ScriptError naming
    // the command and the key.
    Args(const CommandSpec& spec, const nlohmann::ordered_json& line);

    bool has(std::string_view key) const;
    // The value as written, or the fallback; null when neither.
    nlohmann::json json(std::string_view key) const;
    // The same, with the key order of objects as written (expect checks its probes in order).
    const nlohmann::ordered_json& ordered(std::string_view key) const;
    // The value read through the field codec of T (the key was checked as the command declares
    // it, so the codec's kind must agree with the declaration's).
    template <typename T>
    T get(std::string_view key) const {
        T v{};
        NullFieldContext plain;
        if (!FieldCodec<T>::fromJson(json(key), v, plain) || plain.failed) codecMismatch(key);
        return v;
    }
    std::string text(std::string_view key) const { return get<std::string>(key); }
    const std::string& command() const { return spec_->name; }

  private:
    [[noreturn]] void codecMismatch(std::string_view key) const;
    const ArgSpec* find(std::string_view key) const;

    const CommandSpec* spec_;
    std::vector<std::pair<std::string, nlohmann::ordered_json>> values_;
};

// A command's synopsis, e.g. {"teleport": REF, "to": REF or [x, y, z], "yaw": deg}.
std::string synopsis(const CommandSpec& spec);
// A value shown in a message: compact, cut short when long.
std::string shownValue(const nlohmann::json& j);

// The command and key tables of a list of commands, in Markdown.
std::string commandTable(const std::vector<const CommandSpec*>& commands);
std::string keyTable(const std::vector<const CommandSpec*>& commands);

}  // namespace engine::scenario
