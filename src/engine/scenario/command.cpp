/*
 * Builds the value kinds that command keys are declared with, checks command lines against those
 * declarations, and prints the same declarations as synopses and Markdown tables. A kind is a
 * predicate with two texts, and the composite kinds wrap the predicates of simpler ones. Checking
 * happens in the Args constructor, which throws ScriptError at the first problem and otherwise
 * keeps the values that later lookups read. Record kinds run that same constructor on an inner
 * object, so checks can nest. An Args holds a pointer to its spec, so the spec must outlive it.
 */
#include "engine/scenario/command.h"

#include "engine/registry/json_io.h"
#include "engine/scenario/extensions.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine::scenario {

// Checks no more than that the string is not empty; whether the REF names an existing object is
// not decided here.
ArgType refType(std::string shown) {
    return textType(std::move(shown), "a REF");
}

ArgType textType(std::string shown, std::string expected) {
    return codecType<std::string>(std::move(shown), std::move(expected),
                                  [](const std::string& s) { return !s.empty(); });
}

ArgType flagType(std::string shown) {
    // Scene files accept 0 and 1 for a bool; a script says what it means.
    return {std::move(shown), "true or false",
            [](const nlohmann::json& j) { return j.is_boolean(); }, nullptr};
}

// Both ends are in range: with 0 and 1e9 as bounds, 0 and 1e9 pass and -0.5 does not.
ArgType numberType(double min, double max, std::string shown, std::string expected) {
    return codecType<double>(std::move(shown), std::move(expected),
                             [min, max](const double& d) { return d >= min && d <= max; });
}

// The value is read as an int and widened to int64_t for the comparison, so a bound beyond the
// range of int adds no limit of its own.
ArgType wholeType(int64_t min, int64_t max, std::string shown, std::string expected) {
    return codecType<int>(std::move(shown), std::move(expected),
                          [min, max](const int& v) { return v >= min && v <= max; });
}

ArgType secondsType(std::string shown) {
    // A billion seconds is longer than any script runs, and still a whole number of ticks.
    return numberType(0, 1e9, std::move(shown), "a number of seconds from 0 to 1e9");
}

// A value that fails as a REF is tried by the Vec3 codec, and the joined synopsis text reads: REF
// or [x, y, z].
ArgType placeType() {
    ArgType point = codecType<Vec3>("[x, y, z]", "[x, y, z]");
    return eitherType(refType(), point);
}

ArgType choiceType(std::vector<std::string> words) {
    std::vector<std::string> quoted;
    for (auto& w : words) quoted.push_back("\"" + w + "\"");
    // For the words a, b and c this gives "a", "b" or "c". One word is handled apart, because
    // joining the empty rest would leave a leading "or". At least one word is required, since the
    // last is taken with back().
    std::string expected =
        quoted.size() == 1
            ? quoted.front()
            : fmt::format("{} or {}", fmt::join(quoted.begin(), quoted.end() - 1, ", "),
                          quoted.back());
    std::string shown = fmt::format("{}", fmt::join(quoted, " or "));
    return {shown, expected,
            [words](const nlohmann::json& j) {
                return j.is_string() &&
                       std::find(words.begin(), words.end(), j.get<std::string>()) != words.end();
            },
            nullptr};
}

// An explicit null passes too, so such a key can be present and hold null.
ArgType anyType(std::string shown) {
    return {std::move(shown), "a value", [](const nlohmann::json&) { return true; }, nullptr};
}

// The result carries no entry type even when a or b is a list, so a mismatch is reported for the
// whole value and not for one entry.
ArgType eitherType(ArgType a, ArgType b) {
    return {a.shown + " or " + b.shown, a.expected + " or " + b.expected,
            [ta = a.accepts, tb = b.accepts](const nlohmann::json& j) { return ta(j) || tb(j); },
            nullptr};
}

ArgType listType(ArgType entry, std::string shown, std::string expected, size_t minSize) {
    // The predicate and the entry field share this one ArgType: the predicate tests with it, and
    // the Args constructor uses the field to name the entry that failed.
    auto each = std::make_shared<const ArgType>(std::move(entry));
    return {std::move(shown), std::move(expected),
            [each, minSize](const nlohmann::json& j) {
                if (!j.is_array() || j.size() < minSize) return false;
                for (const auto& e : j)
                    if (!each->accepts(e)) return false;
                return true;
            },
            each};
}

ArgType orNullType(ArgType t) {
    return {t.shown + " or null", t.expected + " or null",
            [accepts = t.accepts](const nlohmann::json& j) { return j.is_null() || accepts(j); },
            nullptr};
}

ArgType recordType(std::shared_ptr<const CommandSpec> spec, std::string shown,
                   std::string expected) {
    return {std::move(shown), std::move(expected),
            [spec](const nlohmann::json& j) {
                if (!j.is_object()) return false;
                try {
                    nlohmann::ordered_json line;
                    // Args expects a whole command line, so the object is wrapped under the spec's
                    // name; with a nested spec the constructor steps back inside it. The dump and
                    // parse turn the json into the ordered_json that Args takes.
                    line[spec->name] = nlohmann::ordered_json::parse(j.dump());
                    // Whether this throws is all that counts. The detailed message is dropped, and
                    // the caller reports the record with the expected text given to recordType.
                    Args checked(*spec, line);
                } catch (const ScriptError&) {
                    return false;
                }
                return true;
            },
            nullptr};
}

ArgSpec required(std::string key, ArgType type, std::string help) {
    return {std::move(key), std::move(type), true, nullptr, std::move(help)};
}

// With a null fallback an absent key stays absent and has() is false; any other fallback is stored
// by the Args constructor, and has() is then true.
ArgSpec optional(std::string key, ArgType type, std::string help, nlohmann::json fallback) {
    return {std::move(key), std::move(type), false, std::move(fallback), std::move(help)};
}

std::string shownValue(const nlohmann::json& j) {
    constexpr size_t kLongest = 100;
    std::string text = jsonText(j);
    if (text.size() > kLongest) {
        // The byte at the cut is the first one dropped. If it continues a character, the cut moves
        // back to that character's lead byte: a three-byte character at offsets 99 to 101 moves
        // the cut from 100 to 99.
        size_t cut = kLongest;
        // Never in the middle of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

namespace {

std::string keyList(const std::vector<ArgSpec>& args) {
    std::vector<std::string> keys;
    for (const ArgSpec& a : args) keys.push_back(a.key);
    return fmt::format("{}", fmt::join(keys, ", "));
}

}  // namespace

Args::Args(const CommandSpec& spec, const nlohmann::ordered_json& line) : spec_(&spec) {
    const std::string& name = spec.name;
    const nlohmann::ordered_json* body = &line;
    // A nested command keeps its keys one level down, so the line may hold nothing beside the
    // command's own key. Otherwise the line itself is the body, and the command's own key is
    // checked like the rest.
    if (spec.nested) {
        if (line.size() != 1)
            throw ScriptError(fmt::format("{} takes one object: {}", name, synopsis(spec)));
        body = &line.begin().value();
        if (!body->is_object())
            throw ScriptError(fmt::format("{} takes {}, found {}", name, synopsis(spec),
                                          shownValue(nlohmann::json(*body))));
    }
    for (auto it = body->begin(); it != body->end(); ++it) {
        const ArgSpec* arg = find(it.key());
        if (!arg) {
            if (spec.nested)
                throw ScriptError(fmt::format("{} has no key '{}' (it takes: {})", name, it.key(),
                                              keyList(spec.args)));
            throw ScriptError(fmt::format("'{}' has no key '{}' (it takes: {})", name, it.key(),
                                          keyList(spec.args)));
        }
        const nlohmann::json value(it.value());
        if (!arg->type.accepts(value)) {
            // For a list, the first bad entry is named: [1, "x"] with number entries is reported
            // at index 1. When every entry passes, the list was too short, and the message about
            // the whole value below is used.
            if (arg->type.entry && value.is_array())
                for (size_t i = 0; i < value.size(); ++i)
                    if (!arg->type.entry->accepts(value[i]))
                        throw ScriptError(fmt::format("{}: '{}[{}]' expected {}, found {}", name,
                                                      arg->key, i, arg->type.entry->expected,
                                                      shownValue(value[i])));
            std::string found = shownValue(value);
            // The first key of a plain command is its own name, so quoting the key would repeat
            // it: "run: expected ..." and not "run: 'run' expected ...".
            if (!spec.nested && arg == &spec.args.front())
                throw ScriptError(
                    fmt::format("{}: expected {}, found {}", name, arg->type.expected, found));
            throw ScriptError(fmt::format("{}: '{}' expected {}, found {}", name, arg->key,
                                          arg->type.expected, found));
        }
        // Stores the value as it came and not the converted copy, because nlohmann::json sorts
        // object keys and ordered() must keep the written order.
        values_.emplace_back(it.key(), it.value());
    }
    // Runs after the written keys are stored, so a written value, even an accepted null, keeps the
    // fallback out. Fallbacks are not tested by accepts, so the declaration must supply one of the
    // right kind.
    for (size_t i = 0; i < spec.args.size(); ++i) {
        const ArgSpec& a = spec.args[i];
        if (has(a.key)) continue;
        if (a.required) throw ScriptError(fmt::format("{} needs \"{}\": {}", name, a.key, a.help));
        if (!a.fallback.is_null()) values_.emplace_back(a.key, a.fallback);
    }
}

// Returns the element inside the spec, not a copy; the constructor compares its address with that
// of the first argument.
const ArgSpec* Args::find(std::string_view key) const {
    for (const ArgSpec& a : spec_->args)
        if (a.key == key) return &a;
    return nullptr;
}

bool Args::has(std::string_view key) const {
    for (auto& [k, v] : values_)
        if (k == key) return true;
    return false;
}

// The reference points into this Args or at a shared null, so it must not be used after the Args
// is gone. Null can mean absent or written as null; has() tells them apart.
const nlohmann::ordered_json& Args::ordered(std::string_view key) const {
    static const nlohmann::ordered_json kNull;
    for (auto& [k, v] : values_)
        if (k == key) return v;
    return kNull;
}

nlohmann::json Args::json(std::string_view key) const {
    return nlohmann::json(ordered(key));
}

void Args::codecMismatch(std::string_view key) const {
    // The declaration and the command's code disagree about a key: a bug of ours, shown as the value.
    throw ScriptError(fmt::format("{}: '{}' cannot be read as the command expects, found {}",
                                  spec_->name, key, shownValue(json(key))));
}

std::string synopsis(const CommandSpec& spec) {
    std::vector<std::string> parts;
    for (const ArgSpec& a : spec.args)
        parts.push_back(fmt::format("\"{}\": {}", a.key, a.type.shown));
    // Doubled braces are literal braces in fmt, so the nested form gives {"drive": {"to": REF}}
    // and the plain one {"run": s}.
    if (spec.nested) return fmt::format("{{\"{}\": {{{}}}}}", spec.name, fmt::join(parts, ", "));
    return fmt::format("{{{}}}", fmt::join(parts, ", "));
}

namespace {

// Table cells hold no pipes and no line breaks.
std::string cell(std::string text) {
    std::string out;
    // Going byte by byte leaves UTF-8 text intact, as neither character can occur inside a
    // multi-byte sequence.
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string commandTable(const std::vector<const CommandSpec*>& commands) {
    std::string out = "| command | effect |\n|---|---|\n";
    for (const CommandSpec* c : commands)
        out += fmt::format("| `{}` | {} |\n", cell(synopsis(*c)), cell(c->effect));
    return out;
}

std::string keyTable(const std::vector<const CommandSpec*>& commands) {
    std::string out = "| command | key | takes | default | meaning |\n|---|---|---|---|---|\n";
    for (const CommandSpec* c : commands) {
        // The command's name fills the first of its rows and the later ones leave that cell empty;
        // a command without keys gets no row.
        bool first = true;
        for (const ArgSpec& a : c->args) {
            // The dash marks an optional key without a fallback, which a handler sees as absent.
            std::string fallback = a.required             ? "required"
                                   : a.fallback.is_null() ? "—"
                                                          : "`" + jsonText(a.fallback) + "`";
            out += fmt::format("| {} | `{}` | {} | {} | {} |\n", first ? "`" + c->name + "`" : "",
                               cell(a.key), cell(a.type.expected), cell(fallback), cell(a.help));
            first = false;
        }
    }
    return out;
}

}  // namespace engine::scenario
