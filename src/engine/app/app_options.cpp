/*
 * Turns command-line words into a table of text values, checked against the declared specs, and
 * prints those same specs as help or manual text. Declarations run from static initialisers and
 * fill specs_, so parsing has to come after them. parse() finds the spec for each word, collects
 * its values, runs the spec's check and fills values_, which the getters then read by name. Values
 * stay text until getInt() converts them, and several values of one option share one string,
 * joined by kValueSeparator.
 */
#include "engine/app/app_options.h"

#include "engine/base/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace engine {

namespace {

// The whole text must be the number: "12x" stops short of the end, and a number too large for 64
// bits sets ec, so both give nullopt. Leading spaces and "+" are refused too.
std::optional<int64_t> parseInt(std::string_view text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return v;
}

// The options of the engine itself; other modules declare theirs next to their code.
const bool kCoreDeclared = [] {
    declareOption({"headless", "", "run without a window (tests, scripts, servers)", {}});
    declareOption(
        {"scenario", "FILE", "run the JSON Lines script FILE, then exit with its status", {}});
    declareOption({"prefs",
                   "PATH",
                   "keep options and progress alike in the one settings file PATH, instead of "
                   "the options file in the user's config folder and the progress file in their "
                   "data folder",
                   {}});
    // The range refuses negative seeds: in "--seed -5" the "-5" is taken as the value, as no
    // declared letter matches it, and then fails here.
    declareOption({"seed", "N",
                   "seed of the random generator (default: a fixed seed, so runs repeat)",
                   intRange(0, std::numeric_limits<int64_t>::max())});
    declareOption({"fps", "N", "frames per second of game time (default 60)", intRange(1, 1000)});
    declareOption(
        {"assets", "DIR", "read the game's data from DIR instead of the installed assets", {}});
    declareOption({"frames", "N", "headless without a script: stop after N frames",
                   intRange(1, std::numeric_limits<int64_t>::max())});
    declareOption({"help", "", "show this list and exit", {}, 'h'});
    declareOption({"version", "", "print the version and exit", {}, 'v'});
    return true;
}();

}  // namespace

// The bounds are captured by value, so the checker can outlive this call. Both ends count as
// inside: intRange(1, 1000) accepts 1 and 1000 but answers "0 is outside 1..1000".
std::function<std::string(std::string_view)> intRange(int64_t min, int64_t max) {
    return [min, max](std::string_view text) -> std::string {
        auto v = parseInt(text);
        if (!v) return fmt::format("'{}' is not a whole number", text);
        if (*v < min || *v > max) return fmt::format("{} is outside {}..{}", *v, min, max);
        return {};
    };
}

// A taken letter is refused before anything is stored. For a taken name, emplace leaves the first
// spec in place and reports false. The key is copied first because moving the spec takes its name
// along.
bool AppOptions::declare(OptionSpec spec) {
    if (spec.shortName && findShort(spec.shortName)) return false;
    std::string name = spec.name;
    return specs_.emplace(std::move(name), std::move(spec)).second;
}

// The pointer stays valid while more options are declared, since std::map doesn't move its nodes.
const OptionSpec* AppOptions::find(std::string_view name) const {
    auto it = specs_.find(name);
    return it == specs_.end() ? nullptr : &it->second;
}

// Passing 0 would match the first option without a letter, which is why declare() tests for 0
// before calling.
const OptionSpec* AppOptions::findShort(char shortName) const {
    for (const auto& [name, spec] : specs_)
        if (spec.shortName == shortName) return &spec;
    return nullptr;
}

// Any "--" word counts, declared or not, but a single dash counts only with a declared letter. So
// "-10" can still be given as a value.
bool AppOptions::looksLikeOption(std::string_view arg) const {
    if (arg.starts_with("--")) return true;
    return arg.size() == 2 && arg[0] == '-' && findShort(arg[1]);
}

bool AppOptions::parse(int argc, const char* const* argv, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args, error);
}

// The index moves past the values an option takes, so each turn of the loop starts at a word that
// must itself be an option.
bool AppOptions::parse(const std::vector<std::string>& args, std::string& error) {
    // Results gather here and replace values_ only after the last argument passes, so a failure
    // halfway leaves values_ untouched.
    std::map<std::string, std::string, std::less<>> parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        const OptionSpec* spec = nullptr;
        std::optional<std::string> inlineValue;
        // Letters can't be grouped or carry a value: "-h5" matches neither branch and ends as an
        // unexpected argument, as do "-" and "--".
        if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
            spec = findShort(arg[1]);
            if (!spec) {
                error = fmt::format("unknown option '{}' (busline --help lists the options)", arg);
                return false;
            }
        } else if (arg.starts_with("--") && arg.size() > 2) {
            std::string_view body = arg.substr(2);
            // Only the first "=" splits, so "--scenario=a=b" gives the value "a=b". "--scenario="
            // gives an empty value, not a missing one.
            if (auto eq = body.find('='); eq != std::string_view::npos) {
                inlineValue = std::string(body.substr(eq + 1));
                body = body.substr(0, eq);
            }
            spec = find(body);
            if (!spec) {
                error =
                    fmt::format("unknown option '--{}' (busline --help lists the options)", body);
                return false;
            }
        } else {
            error = fmt::format("unexpected argument '{}' (options start with - or --; see --help)",
                                arg);
            return false;
        }
        // Values are stored under the long name, so "-h" is found by has("help").
        const std::string& body = spec->name;
        std::string value;
        if (spec->value.empty()) {
            if (inlineValue) {
                error = fmt::format("option --{} takes no value", body);
                return false;
            }
        } else if (inlineValue && spec->value.find(' ') == std::string::npos) {
            // An inline value skips looksLikeOption(), so "=" is the way to pass a value that
            // starts with "--".
            value = *inlineValue;
        } else {
            // One value per word of the placeholder ("MODEL OUT.glb" takes two).
            size_t words = size_t(std::count(spec->value.begin(), spec->value.end(), ' ')) + 1;
            // With the placeholder "MODEL OUT.glb", one space makes two words. An inline value
            // fills the first, and the following arguments fill the rest.
            for (size_t w = 0; w < words; ++w) {
                if (w == 0 && inlineValue) {
                    value = *inlineValue;
                } else if (i + 1 < args.size() && !looksLikeOption(args[i + 1])) {
                    // "--seed --fps 30" is a forgotten value, not a seed of "--fps".
                    if (w) value += kValueSeparator;
                    value += args[++i];
                } else {
                    error = fmt::format("option --{} needs a value ({})", body, spec->value);
                    return false;
                }
            }
        }
        // The check sees the final text: empty for a switch, and the joined string for an option
        // of several values.
        if (spec->check) {
            std::string why = spec->check(value);
            if (!why.empty()) {
                error = fmt::format("option --{}: {}", body, why);
                return false;
            }
        }
        parsed[std::string(body)] = std::move(value);
    }
    values_ = std::move(parsed);
    return true;
}

bool AppOptions::has(std::string_view name) const {
    return values_.find(name) != values_.end();
}

// The text after the last separator is pushed even when empty, so a switch that was given yields
// one empty string, while an absent option yields an empty list.
std::vector<std::string> AppOptions::getValues(std::string_view name) const {
    std::vector<std::string> out;
    auto it = values_.find(name);
    if (it == values_.end()) return out;
    size_t start = 0;
    for (size_t at; (at = it->second.find(kValueSeparator, start)) != std::string::npos;
         start = at + 1)
        out.push_back(it->second.substr(start, at - start));
    out.push_back(it->second.substr(start));
    return out;
}

// A switch that was given returns an empty string, not nullopt. Several values come back still
// joined by the separator.
std::optional<std::string> AppOptions::get(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string AppOptions::get(std::string_view name, std::string_view fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::string(fallback) : it->second;
}

// Conversion can fail here when the option has no check, or is a switch whose value is empty.
int64_t AppOptions::getInt(std::string_view name, int64_t fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    auto v = parseInt(it->second);
    if (!v) {
        log::error("option --{}: '{}' is not a whole number; using {}", name, it->second, fallback);
        return fallback;
    }
    return *v;
}

std::string AppOptions::helpText() const {
    // Help starts in one column; an option too long for it has its help on the next line.
    constexpr size_t kColumn = 24;
    std::string out = "usage: busline [options]\n\noptions:\n";
    for (auto& [name, spec] : specs_) {
        // The four spaces match the width of "-h, ", so long names line up with or without a
        // letter.
        std::string left =
            spec.shortName ? fmt::format("-{}, --{}", spec.shortName, name) : "    --" + name;
        if (!spec.value.empty()) left += " " + spec.value;
        // "-h, --help" has 10 characters and is padded to 24. A longer entry gets a second line
        // that pads an empty string instead, so its help starts in the same column.
        if (left.size() <= kColumn)
            out += fmt::format("  {:<{}}  {}\n", left, kColumn, spec.help);
        else
            out += fmt::format("  {}\n  {:<{}}  {}\n", left, "", kColumn, spec.help);
    }
    return out;
}

namespace {

// Text as troff shows it literally: backslashes escaped, hyphens as the minus sign a reader can
// copy into a shell, and "\&" in front so a leading "." or "'" is not read as a request.
std::string troff(std::string_view text) {
    // With this prefix "--fps" becomes "\&\-\-fps".
    std::string out = "\\&";
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string AppOptions::manualText() const {
    std::string out;
    for (auto& [name, spec] : specs_) {
        out += ".TP\n";
        if (spec.shortName)
            out += fmt::format("\\fB{}\\fR, ", troff(fmt::format("-{}", spec.shortName)));
        out += fmt::format("\\fB{}\\fR", troff("--" + name));
        if (!spec.value.empty()) out += fmt::format(" \\fI{}\\fR", troff(spec.value));
        // The first newline ends the tag, because .TP takes one line as the tag and what follows
        // as its indented body.
        out += "\n" + troff(spec.help) + "\n";
    }
    return out;
}

// Built on the first call, so static initialisers in other source files can declare options in
// whatever order they run.
AppOptions& options() {
    static AppOptions o;
    return o;
}

// Name and letter are copied before the move because the messages need them. Finding the name
// afterwards tells a duplicate name from a taken letter.
bool declareOption(OptionSpec spec) {
    std::string name = spec.name;
    const char shortName = spec.shortName;
    if (!options().declare(std::move(spec))) {
        if (options().find(name))
            log::error("option --{} is declared twice; the first declaration stays", name);
        else
            log::error("option --{} cannot have -{}: another option has it; it is left out", name,
                       shortName);
        return false;
    }
    return true;
}

}  // namespace engine
