#pragma once
// Command-line options. Each module declares its own from a static initialiser, so `busline
// --help` (and the manual page, which is made from the same list) names every option of every
// module linked in, and nothing else is accepted:
//
//   static const bool declared = engine::declareOption(
//       {.name = "width", .value = "N", .help = "window width in pixels",
//        .check = engine::intRange(320, 16384)});
//
// After main has parsed the command line, any module reads the values by name:
// `engine::options().get("channel")`, `has("fullscreen")`, `getInt("fps", 60)`.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct OptionSpec {
    std::string name;  // without the leading dashes
    // Placeholder of the value ("N", "FILE"); empty for a switch. An option of several values has
    // one word per value ("MODEL OUT.glb"); getValues() gives them apart.
    std::string value;
    std::string help;
    // Returns why a value is not acceptable, or "" when it is. Runs while the command line is
    // parsed, so a bad value stops the program before anything starts.
    std::function<std::string(std::string_view)> check;
    // A one-letter form (`-h` for `--help`), or 0 for none.
    char shortName = 0;
};

// Accepts whole numbers in [min, max].
std::function<std::string(std::string_view)> intRange(int64_t min, int64_t max);

class AppOptions {
  public:
    // False (and nothing changes) when an option of that name exists already.
    bool declare(OptionSpec spec);
    const OptionSpec* find(std::string_view name) const;
    const OptionSpec* findShort(char shortName) const;

    // Reads `--name`, `--name VALUE`, `--name=VALUE` and the one-letter forms `-x` and `-x VALUE`;
    // a repeated option keeps its last value.
    // On failure returns false with a message naming the argument, and keeps no values.
    bool parse(int argc, const char* const* argv, std::string& error);
    bool parse(const std::vector<std::string>& args, std::string& error);

    bool has(std::string_view name) const;
    std::optional<std::string> get(std::string_view name) const;
    // The values of an option of several (in the order given); empty when absent.
    std::vector<std::string> getValues(std::string_view name) const;
    static constexpr char kValueSeparator = '\x1f';
    std::string get(std::string_view name, std::string_view fallback) const;
    // The value as a whole number; `fallback` when absent or (logged) not a number.
    int64_t getInt(std::string_view name, int64_t fallback) const;

    // The usage text: every declared option in name order with its help.
    std::string helpText() const;
    // The same list as the body of a manual page's OPTIONS section, in troff.
    std::string manualText() const;

  private:
    // "--anything", or the one-letter form of a declared option: never taken as another's value.
    bool looksLikeOption(std::string_view arg) const;

    std::map<std::string, OptionSpec, std::less<>> specs_;
    std::map<std::string, std::string, std::less<>> values_;
};

// The process's options: the ones declared by every linked module, parsed by main.
AppOptions& options();
// Declares an option of the process; for static initialisers.
bool declareOption(OptionSpec spec);

}  // namespace engine
