// Scripts configure the bridge and its stand-in with the `native` command and read what the game
// told the native side with the `native:OPERATION` probe, in process and through the executable.
#include "engine/scenario/child_process.h"
#include "publisher_world.h"

using namespace engine;
using namespace publisher_test;
using engine::scenario::ScriptError;

// Settings given before a Constant exists must win over the scene file. The command runs while the
// world holds no bridge; the scene then loads one with isTest true and channel oppo, yet it ends
// up with false and hw.
TEST(NativeCommand, ConfiguresTheBridgeThatComesLaterAndTheStandIn) {
    World w;
    phoneEdition(w);
    Host h(w);
    h.command(
        {{"native", {{"test", false}, {"channel", "hw"}, {"age", 12}, {"adverts", "close"}}}});
    busline_test::ScratchDir dir;
    busline_test::writeText(dir / "Splash.json",
                            R"({"objects": [{"name": "RewardNode", "components": [
        {"type": "Constant", "isTest": true, "sChannel": "oppo"}, {"type": "RewardNode"}]}]})");
    ASSERT_TRUE(w.loadSceneFile(dir / "Splash.json", "Splash"));

    Constant& b = Constant::instance();
    EXPECT_FALSE(b.isTest);
    EXPECT_EQ(b.getChannel(), "hw");
    EXPECT_EQ(b.getAge(), 12);
    // Counts the rewards granted. Ten seconds of game time run before the check, because a 0 read
    // straight after openVideo would prove nothing.
    int granted = 0;
    b.openVideo([&] { ++granted; });
    runTo(w, 10);
    EXPECT_EQ(granted, 0);  // every advert is closed early
    // The probe answers with one entry per recorded call, and a call without an argument is
    // recorded as true, so [true] means exactly one call.
    EXPECT_EQ(h.probe("native:openVideo"), nlohmann::json::array({true}));
    EXPECT_EQ(h.probe("native:getChannel"), nlohmann::json::array({true}));
}

TEST(NativeCommand, WrongLinesChangeNothing) {
    World w;
    phoneEdition(w);
    Host h(w);
    // The bridge exists before the bad lines run, so a setting that slipped through would show in
    // its fields.
    auto* b = w.createObject("RewardNode")->addComponent<Constant>();
    // Covers a value that is not an object, wrong types, out-of-range values and a misspelt key.
    // The last line pairs a valid channel with a bad test value: it must be refused as a whole, or
    // sChannel would become hw.
    const nlohmann::json lines[] = {
        {{"native", 3}},
        {{"native", {{"test", 1}}}},
        {{"native", {{"age", -1}}}},
        {{"native", {{"channel", ""}}}},
        {{"native", {{"adverts", "sometimes"}}}},
        {{"native", {{"chanel", "hw"}}}},
        {{"native", {{"channel", "hw"}, {"test", "no"}}}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.dump());
        EXPECT_THROW(h.command(line), ScriptError);
    }
    // These are the values a new Constant starts with, and no native layer may have been attached
    // by a refused line either.
    EXPECT_TRUE(b->isTest);
    EXPECT_EQ(b->sChannel, "xiaomi");
    EXPECT_EQ(NativeLayer::attached(), nullptr);
    // Operation names are case-sensitive, and an unknown one is an error rather than an empty
    // list. A known operation that was not called gives [] instead, as clickAge does in the script
    // test below.
    EXPECT_THROW(h.probe("native:changestate"), ScriptError);
}

namespace {

// A one-scene game whose bridge sits on the RewardNode object, and a script run against it.
busline_test::Finished runScript(const std::string& script,
                                 std::vector<std::string> extraArgs = {}) {
    busline_test::ScratchDir dir;
    std::filesystem::create_directories(dir / "assets/scenes");
    busline_test::writeText(dir / "assets/build.json", R"({"scenes": ["Splash"]})");
    busline_test::writeText(dir / "assets/scenes/Splash.json",
                            R"({"objects": [{"name": "RewardNode", "components": [
                                {"type": "Constant", "isTest": false}, {"type": "RewardNode"}]}]})");
    // The script and the prefs file are placed in this call's own directory, so an edition or
    // setting saved by one run does not reach the next.
    busline_test::writeText(dir / "script.jsonl", script);
    std::vector<std::string> args = {"--headless",
                                     "--scenario",
                                     (dir / "script.jsonl").string(),
                                     "--prefs",
                                     (dir / "prefs.json").string(),
                                     "--assets",
                                     (dir / "assets").string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return busline_test::runBusline(dir, args);
}

}  // namespace

TEST(NativeCommand, ScriptSeesWhatTheGameToldTheNativeSide) {
    // The native line comes before boot, so the bridge meets its settings as the scene starts.
    // Once test is switched on, changeState 4 no longer reaches the native side and the recorded
    // list stays [2, 3].
    auto r = runScript(R"({"native": {"channel": "oppo", "age": 12}}
{"boot": true}
{"call": "@Constant", "op": "changeState", "arg": 2}
{"call": "@Constant", "op": "changeState", "arg": 3}
{"call": "@Constant", "op": "showTip", "arg": "hello"}
{"call": "@Constant", "op": "getAge"}
{"expect": {"native:changeState": [2, 3], "native:showTip": ["hello"], "native:clickAge": [], "value:@Constant.nAge": 12, "static:Constant.instance": "RewardNode:Constant"}}
{"message": "RewardNode", "name": "RewardSuccess"}
{"expect": {"log": {"has": "no rewarded advert waiting"}}}
{"native": {"test": true}}
{"call": "@Constant", "op": "changeState", "arg": 4}
{"expect": {"native:changeState": [2, 3]}}
)");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The script holds three expect lines, and the output must have exactly three lines; the other
    // commands print nothing.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
}

TEST(NativeCommand, CommandLineSetsWhatTheStandInReports) {
    // The phone edition is requested because the desktop one has no adverts at all: there bReward
    // would be false whatever --adverts said. Here the false can only come from "none".
    auto ok = runScript(R"({"boot": true}
{"call": "@Constant", "op": "getChannel"}
{"call": "@Constant", "op": "getReward"}
{"expect": {"value:@Constant.sChannel": "hwiaa", "value:@Constant.bReward": false}}
)",
                        {"--channel", "hwiaa", "--adverts", "none", "--edition", "phone"});
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;

    // A bad option value ends the program with status 2, and the error names the option and its
    // choices.
    auto bad = runScript("{\"boot\": true}\n", {"--adverts", "sometimes"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--adverts: 'sometimes' is not one of complete, close, none"),
              std::string::npos)
        << bad.err;
}

// The edition is chosen on the command line and kept: a later start without the option plays the
// same edition, another option switches it, and a wrong name stops the program.
TEST(Edition, ChosenOnTheCommandLineAndKeptForLaterStarts) {
    // One directory serves all the runs below, so prefs.json carries the stored edition from one
    // start to the next.
    busline_test::ScratchDir dir;
    busline_test::writeText(dir / "script.jsonl", R"({"boot": true}
{"frames": 2}
{"print": ["prefs:Edition", "device:app_id"]}
{"call": "@Constant", "op": "getReward"}
{"print": ["value:@Constant.bReward"]}
)");
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--scenario",
                                         (dir / "script.jsonl").string(), "--prefs",
                                         (dir / "prefs.json").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return busline_test::runBusline(dir, args);
    };
    struct Step {
        std::vector<std::string> args;
        const char* edition;  // as stored; null: nothing stored
        const char* appId;
        bool reward;
    };
    // The order matters, since each step starts from what the one before stored. The third step
    // passes no option and still plays the phone edition kept by the second; the fourth switches
    // back, using the --edition=value form.
    const Step steps[] = {
        {{}, nullptr, "net.busline.desktop", false},
        {{"--edition", "phone"}, "phone", "com.busline.game", true},
        {{}, "phone", "com.busline.game", true},
        {{"--edition=desktop"}, "desktop", "net.busline.desktop", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args.empty() ? std::string("(no option)") : s.args.back());
        auto r = run(s.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The output is matched as JSON text, so a stored name needs its quotes and a missing one
        // prints as a bare null, as in
        // {"prefs:Edition":null,"device:app_id":"net.busline.desktop"}.
        const std::string stored = s.edition ? fmt::format("\"{}\"", s.edition) : "null";
        EXPECT_NE(r.out.find(fmt::format("{{\"prefs:Edition\":{},\"device:app_id\":\"{}\"}}",
                                         stored, s.appId)),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(fmt::format("{{\"value:@Constant.bReward\":{}}}", s.reward)),
                  std::string::npos)
            << r.out;
        // With nothing stored the program runs as desktop, and the log must say so although the
        // preference stays null.
        const std::string edition = s.edition ? s.edition : "desktop";
        EXPECT_NE(r.err.find("[info] edition: " + edition), std::string::npos) << r.err;
    }
    auto bad = run({"--edition", "tablet"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("'tablet' is not one of desktop, phone"), std::string::npos) << bad.err;
}
