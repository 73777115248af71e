// The UI's scenario commands on the UI test scene, through the real runner: they fail as a finger
// would fail, and tell the script writer why.
#include "engine/base/log.h"
#include "engine/scenario/runner.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs scripts from a temporary file, as the runner takes a path. The echo setting is global, so
// TearDown has to switch it back on for the tests that follow.
class UiScript : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // The test's name in the path keeps tests that run side by side off each other's file.
        // Runs within one test share it, one after another.
        script =
            std::filesystem::temp_directory_path() /
            ("busline-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw when the file is missing, as when a test stops before
        // writing it.
        std::filesystem::remove(script, ec);
        log::setEcho(true);
    }
    Outcome run(const std::vector<std::string>& lines) {
        // Opening without append empties the file left by the previous run. The temporary stream
        // closes at the end of the statement, so the lines appended next land after the load
        // command.
        std::ofstream(script) << "{\"load\": \"UiTest\"}\n";
        for (auto& l : lines) std::ofstream(script, std::ios::app) << l << "\n";
        WorldOptions o;
        o.assets = BUSLINE_SOURCE_ASSETS;
        // Each run gets a world of its own, so a click or a held press in one script cannot affect
        // the next.
        World world(o);
        std::ostringstream out, err;
        Outcome r;
        r.status = scenario::runScenario(world, script, 60, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    std::filesystem::path script;
};

}  // namespace

TEST_F(UiScript, CommandsFailWhereAFingerWouldAndSayWhy) {
    struct Case {
        const char* line;
        int status;
        const char* reason;
    };
    // The status separates two kinds of failure: kFailed for a well-formed command that a finger
    // could not carry out, kScriptWrong for a mistake in the script. An arg that matches no button
    // is the first kind, an unknown component type the second.
    const Case cases[] = {
        {R"({"click": "LockedButton"})", scenario::kFailed, "covered by 'UI/Lock'"},
        {R"({"press": "LockedButton"})", scenario::kFailed, "covered by 'UI/Lock'"},
        {R"({"click": "DisabledButton"})", scenario::kFailed, "not interactable"},
        {R"({"click": "Title"})", scenario::kFailed, "no enabled Button or PointerHooks"},
        {R"({"click_op": "Text.SetText"})", scenario::kFailed, "buttons call Text.SetText"},
        {R"({"click_op": "Text.SetText", "arg": "nobody"})", scenario::kFailed,
         "no active, visible button"},
        {R"({"click_op": "Text.SetText", "arg": "locked"})", scenario::kFailed, "covered"},
        {R"({"click_op": "Nothing.SetText"})", scenario::kScriptWrong, "unknown component type"},
        {R"({"release": "Wheel"})", scenario::kScriptWrong, "not being pressed"},
        {R"({"drag": "Wheel", "path": [[0, 0], [1]]})", scenario::kScriptWrong, "[dx, dy]"},
        {R"({"key": "Up"})", scenario::kScriptWrong, "\"down\""},
        {R"({"drag": "Wheel", "path": [[500, 0]]})", scenario::kFailed, "nothing under"},
    };
    for (const Case& c : cases) {
        Outcome r = run({c.line});
        EXPECT_EQ(r.status, c.status) << c.line << "\n" << r.err;
        // Only a fragment of the message is matched, so the wording around it may change.
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.line << "\n" << r.err;
    }
}

TEST_F(UiScript, AClickThatWorksChangesWhatTheProbesRead) {
    Outcome r = run({
        R"({"click_op": "Text.SetText", "arg": "play"})",
        R"({"click": "FillButton"})",
        R"({"print": ["text:Status", "fill:Fuel", "sprite:Gear", "sprite:PlayButton", "text:Title"]})",
    });
    // Stops the test here on failure, because the output may then not be JSON and parsing it would
    // throw.
    ASSERT_EQ(r.status, scenario::kPassed) << r.err;
    nlohmann::json printed = nlohmann::json::parse(r.out);
    // The arg that picked the button is also the text that its call sets, so the status shows that
    // the right button was clicked.
    EXPECT_EQ(printed["text:Status"], "play");
    EXPECT_EQ(printed["fill:Fuel"], 1.0);
    EXPECT_EQ(printed["sprite:Gear"], "button_off");  // the override first
    EXPECT_EQ(printed["sprite:PlayButton"], "button");
    EXPECT_EQ(printed["text:Title"], "开始驾驶");
}
