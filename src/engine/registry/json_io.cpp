/*
 * Parses JSON text with a limit on nesting, turns the first failure into one message with line and
 * column, and writes floats and text for output. Both public parse functions run the same
 * template, which sends the library's SAX events through a handler that counts open containers and
 * passes them on to the DOM builder. A handler method that returns false stops the parse. Depth
 * errors come without a position, so the text is scanned a second time to find the bracket at
 * fault.
 */
#include "engine/registry/json_io.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Builds the tree through the library's own DOM builder while counting depth, and keeps the
// first error with its position instead of throwing it.
template <typename Json>
class BoundedDomParser {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    // The false turns off exceptions in the builder, which sets a flag that failed() reads
    // instead. The builder writes straight into `result`, which must outlive this handler.
    BoundedDomParser(Json& result, int maxDepth) : dom_(result, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    // The limit is tested before the builder opens the container, and && keeps a refused one from
    // reaching it.
    bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
    bool key(string_t& k) { return dom_.key(k); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) {
        if (!failed_) {
            failed_ = true;
            position_ = position;
            std::string what = ex.what();
            // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." reads
            // better without the library's prefix; our own message carries the place.
            auto colon = what.find(": ");
            auto bracket = what.find("] ");
            // For a syntax error the text after the first ": " is kept, which drops the library's
            // own line and column. Other errors, such as a number out of range, lose just the
            // bracketed prefix.
            if (what.rfind("[json.exception.parse_error", 0) == 0 && colon != std::string::npos)
                reason_ = what.substr(colon + 2);
            else if (bracket != std::string::npos)
                reason_ = what.substr(bracket + 2);
            else
                reason_ = what;
            (void)token;
        }
        return false;
    }

    bool failed() const { return failed_ || dom_.is_errored(); }
    size_t position() const { return position_; }
    const std::string& reason() const { return reason_; }

private:
    bool deeper() {
        // With a limit of 2, "[[1]]" passes and the third bracket of "[[[1]]]" fails.
        if (++depth_ > maxDepth_) {
            if (!failed_) {
                failed_ = true;
                reason_ = fmt::format("nested deeper than {} levels", maxDepth_);
            }
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int maxDepth_;
    int depth_ = 0;
    bool failed_ = false;
    size_t position_ = 0;
    std::string reason_;
};

template <typename Json>
std::optional<Json> parseAny(std::string_view text, std::string_view where, std::string& error,
                             JsonReadOptions options) {
    Json result;
    BoundedDomParser<Json> handler(result, options.maxDepth);
    try {
        // The strict flag makes text after the first value an error. The result of the call is not
        // used, as the handler keeps the outcome.
        Json::sax_parse(text.begin(), text.end(), &handler, nlohmann::json::input_format_t::json,
                        /*strict=*/true, options.ignoreComments);
    } catch (const std::exception& e) {
        // The library reports through the handler; this is for anything it throws regardless.
        error = fmt::format("{}: malformed JSON ({})", where, e.what());
        return std::nullopt;
    }
    if (!handler.failed()) return result;
    // The library counts characters read, so the one at fault is the last of them.
    size_t offset = handler.reason().rfind("nested deeper", 0) == 0
                        ? jsonTooDeepAt(text, options.maxDepth)
                        : (handler.position() == 0 ? 0 : handler.position() - 1);
    auto [line, col] = jsonLineColumn(text, offset);
    error = fmt::format("{}:{}:{}: malformed JSON ({})", where, line, col,
                        handler.reason().empty() ? std::string("unreadable") : handler.reason());
    return std::nullopt;
}

}  // namespace

std::pair<size_t, size_t> jsonLineColumn(std::string_view text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

// Repeats the handler's count on the raw text, skipping brackets inside strings; "[[[" with a
// limit of 2 gives offset 2.
size_t jsonTooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return text.size();
}

std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view where,
                                        std::string& error, JsonReadOptions options) {
    return parseAny<nlohmann::json>(text, where, error, options);
}

// ordered_json keeps keys in the order of the text, whereas json sorts them.
std::optional<nlohmann::ordered_json> parseOrderedJson(std::string_view text, std::string_view where,
                                                       std::string& error, JsonReadOptions options) {
    return parseAny<nlohmann::ordered_json>(text, where, error, options);
}

nlohmann::json jsonFloat(float v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    // Takes the shortest digits that identify the float and reads them back as a double: 0.1f is
    // written as 0.1, not 0.10000000149011612. to_chars adds no terminator, which strtod needs.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return double(v);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

std::string jsonText(const nlohmann::json& j, int indent) {
    // Invalid UTF-8 is replaced by U+FFFD instead of making dump() throw; valid non-ASCII text is
    // written as it is.
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonText(const nlohmann::ordered_json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
