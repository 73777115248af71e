// How `expect` and `until` compare what a probe found with what a script wants.
#include "engine/scenario/expectation.h"
#include "engine/scenario/extensions.h"

#include <gtest/gtest.h>

using engine::scenario::matches;
using nlohmann::json;

// Parses both texts of each row as JSON and passes them to matches with the found value first. The
// order matters, since matchers such as approx or has are understood in the wanted value.
TEST(ScenarioMatching, NumbersListsObjectsAndMatchers) {
    struct Case {
        const char* found;
        const char* wanted;
        bool match;
    };
    // Against 1700, 1700.00009 is off by 0.00009 and matches, while 1700.0002 is off by 0.0002 and
    // does not. Types are not converted, so true is not 1 and "1" is not 1. Plain objects need the
    // same keys on both sides, in whatever order.
    const Case cases[] = {
        // Numbers within 1e-4, integers and reals alike.
        {"1700", "1700", true},
        {"1700.00009", "1700", true},
        {"1700.0002", "1700", false},
        {"0.5", "0.49991", true},
        {"-3", "-3.0", true},
        {"true", "1", false},
        {"\"1\"", "1", false},
        {"null", "0", false},
        {"null", "null", true},
        // Approximate, bounded.
        {"10.4", R"({"approx": 10, "tol": 0.5})", true},
        {"10.6", R"({"approx": 10, "tol": 0.5})", false},
        {"10.00005", R"({"approx": 10})", true},
        {"5", R"({"min": 5})", true},
        {"4.9", R"({"min": 5})", false},
        {"7", R"({"min": 5, "max": 7})", true},
        {"7.1", R"({"min": 5, "max": 7})", false},
        {"\"7\"", R"({"max": 9})", false},
        // Substrings in strings and in lists of strings.
        {R"("[info] scene 'Depot' loaded")", R"({"has": "'Depot'"})", true},
        {R"("Depot")", R"({"has": "Yard"})", false},
        {R"(["[info] a", "[error] no scene 'Moon'"])", R"({"has": "Moon"})", true},
        {R"([1, 2, 3])", R"({"has": 2.00001})", true},
        {R"([1, 2, 3])", R"({"has": 4})", false},
        // Element by element; matchers may sit inside.
        {"[10, 0.00001, 5]", "[10, 0, 5]", true},
        {"[10, 0, 5]", "[10, 0]", false},
        {"[10.3, 0, 359.9]", R"([{"approx": 10, "tol": 0.5}, 0, {"min": 359}])", true},
        {R"({"a": 1, "b": "x"})", R"({"b": "x", "a": 1.00001})", true},
        {R"({"a": 1, "b": "x"})", R"({"a": 1})", false},
        {"\"Start\"", "\"Start\"", true},
        {"\"start\"", "\"Start\"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches(json::parse(c.found), json::parse(c.wanted)), c.match)
            << "found " << c.found << ", wanted " << c.wanted;
    }
}

// A matcher that makes no sense must throw, not just fail to match: otherwise an until would wait
// for its whole timeout on a typing mistake. The rows cover tol alone, an unknown key, a bound
// that is not a number, two matchers mixed and a negative tolerance.
TEST(ScenarioMatching, MalformedMatchersAreScriptErrors) {
    for (const char* wanted :
         {R"({"tol": 1})", R"({"approx": 1, "within": 2})", R"({"min": "low"})",
          R"({"has": "a", "min": 1})", R"({"approx": 1, "tol": -1})"}) {
        EXPECT_THROW(matches(json(1), json::parse(wanted)), engine::scenario::ScriptError)
            << wanted;
    }
}
