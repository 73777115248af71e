#pragma once
// Reading and writing JSON the one way every reader and writer of the engine agrees on.
//
// Reading never throws and never recurses without bound: every error (malformed text, a number
// too large for a double, nesting deeper than the limit) comes back as a message that names the
// file, the line and the column. Writing gives floats their shortest decimal form (0.1f is
// written 0.1, not 0.10000000149011612), non-finite numbers as null and invalid UTF-8 replaced,
// so the scenario output, the settings file and the scene codec print the same value alike.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

struct JsonReadOptions {
    bool ignoreComments = false;
    // Objects and arrays nested deeper than this are refused (a hostile file would otherwise
    // exhaust the stack of whatever walks the tree afterwards).
    int maxDepth = 128;
};

// Parses `text`; on failure returns nothing and sets `error` to "WHERE:LINE:COL: reason".
// `where` names the source (a file path, or "file.jsonl:12" for one line of a script; the
// line and column of the error are then those inside the text).
std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view where,
                                        std::string& error, JsonReadOptions options = {});
std::optional<nlohmann::ordered_json> parseOrderedJson(std::string_view text, std::string_view where,
                                                       std::string& error,
                                                       JsonReadOptions options = {});

// Line and column (both from 1) of byte `offset` of `text`, for messages.
std::pair<size_t, size_t> jsonLineColumn(std::string_view text, size_t offset);
// Byte offset of the bracket that opens nesting level `maxDepth + 1` (the text's size if none).
size_t jsonTooDeepAt(std::string_view text, int maxDepth);

// A float as the JSON number whose shortest decimal form reads back as the same float;
// null when it is not finite.
nlohmann::json jsonFloat(float v);
// Any JSON value as text: compact when indent < 0, invalid UTF-8 replaced, never throws.
std::string jsonText(const nlohmann::json& j, int indent = -1);
std::string jsonText(const nlohmann::ordered_json& j, int indent = -1);

}  // namespace engine
