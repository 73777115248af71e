// The command-line table: the one-letter forms beside the long ones, and the help and manual page
// made from the same declarations.
#include "engine/app/app_options.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Built anew for each case, because parse() stores values in the object. An empty second field
// makes a flag without a value; "log-level" has no letter, and its backslash is there for the
// manual page's escaping.
AppOptions table() {
    AppOptions o;
    o.declare({"help", "", "show this list and exit", {}, 'h'});
    o.declare({"version", "", "print the version and exit", {}, 'v'});
    o.declare({"seed", "N", "seed of the random generator", intRange(0, 100), 's'});
    o.declare({"log-level", "LEVEL", "error, warn or info\\debug", {}});
    return o;
}

}  // namespace

TEST(AppOptions, OneLetterFormsReadAsTheLongOnes) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string seed, error;
    };
    // When an option is given twice the last one wins, in either form, so "--seed=9 -s 3" gives 3.
    // Letters cannot be run together, so "-hv" is refused as a whole. Errors name the long form
    // even when the short one was typed.
    const Case cases[] = {
        {{"-h"}, true, "", ""},
        {{"-s", "7"}, true, "7", ""},
        {{"--seed=9", "-s", "3"}, true, "3", ""},
        {{"-x"}, false, "", "unknown option '-x'"},
        {{"-s"}, false, "", "option --seed needs a value (N)"},
        // A one-letter option is not taken as another option's value.
        {{"-s", "-h"}, false, "", "option --seed needs a value (N)"},
        {{"-s", "200"}, false, "", "option --seed: 200 is outside 0..100"},
        {{"-hv"}, false, "", "unexpected argument '-hv'"},
        {{"-"}, false, "", "unexpected argument '-'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        AppOptions o = table();
        std::string error;
        EXPECT_EQ(o.parse(c.args, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(o.get("seed", ""), c.seed);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A failed parse sets nothing, even for "-s -h", where a valid "-h" stands among the
            // arguments.
            EXPECT_FALSE(o.has("help"));
        }
    }
    AppOptions o = table();
    std::string error;
    ASSERT_TRUE(o.parse({"-v", "-h"}, error)) << error;
    EXPECT_TRUE(o.has("help"));
    EXPECT_TRUE(o.has("version"));
}

TEST(AppOptions, ALetterIsGivenToOneOptionOnly) {
    AppOptions o = table();
    // The clash on 'v' refuses the whole option: the long name is not added either, and the letter
    // stays with its first owner.
    EXPECT_FALSE(o.declare({"verbose", "", "more lines", {}, 'v'}));
    EXPECT_EQ(o.find("verbose"), nullptr);
    EXPECT_EQ(o.findShort('v')->name, "version");
}

TEST(AppOptions, HelpAndManualNameEveryOptionInBothForms) {
    // Declared as help, version, seed, log-level, but the manual page lists them by name, so its
    // expected text has log-level second.
    const AppOptions o = table();
    const std::string help = o.helpText();
    EXPECT_NE(help.find("  -h, --help "), std::string::npos) << help;
    EXPECT_NE(help.find("  -s, --seed N "), std::string::npos) << help;
    // Six blanks take the place of "  -h, ", so the long names line up whether or not there is a
    // letter.
    EXPECT_NE(help.find("      --log-level LEVEL "), std::string::npos) << help;

    // Hyphens as minus signs, backslashes escaped, every entry a tagged paragraph.
    EXPECT_EQ(o.manualText(),
              ".TP\n\\fB\\&\\-h\\fR, \\fB\\&\\-\\-help\\fR\n\\&show this list and exit\n"
              ".TP\n\\fB\\&\\-\\-log\\-level\\fR \\fI\\&LEVEL\\fR\n\\&error, warn or info\\edebug\n"
              ".TP\n\\fB\\&\\-s\\fR, \\fB\\&\\-\\-seed\\fR \\fI\\&N\\fR\n"
              "\\&seed of the random generator\n"
              ".TP\n\\fB\\&\\-v\\fR, \\fB\\&\\-\\-version\\fR\n\\&print the version and exit\n");
}
