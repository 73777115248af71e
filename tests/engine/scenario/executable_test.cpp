// The busline executable as scripts and CI use it: exit statuses and messages, the command line,
// settings that outlive a run (and a kill), and stopping on a signal.
#include "engine/base/log.h"
#include "engine/scenario/child_process.h"
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

using namespace busline_test;

namespace {

// Paths are handed over as text, and the prefs file lies inside `dir`, so runs that share one
// `ScratchDir` share their settings while runs with separate ones start with none. The program's
// own path is not in the list: tests that start a `ChildProcess` themselves put `BUSLINE_EXE` in
// front.
std::vector<std::string> scenarioArgs(const ScratchDir& dir, const std::filesystem::path& script) {
    return {"--headless", "--scenario", script.string(), "--prefs", (dir / "prefs.json").string(),
            "--assets",   testAssets()};
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(BuslineExecutable, ExitStatusesNameTheFileAndLine) {
    // `err` and `out` are pieces to search for, not whole outputs. An empty one means that stream
    // is not checked, not that it has to be empty.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int status;
        std::string err;  // after "FILE:"
        std::string out;
    };
    // Status 1 means the script ran and did not get what it wanted; 2 means a line could not be
    // accepted. Columns count from 1: `{"boot": true` is 13 characters long, so the missing brace
    // is reported at 14, while in `{"run": 1e400}` the number ends at column 13. 4294967296 is
    // 2^32, too large for any 32-bit int.
    const Case cases[] = {
        {"passes",
         {"# args: none", "", "  # an indented comment", R"({"boot": true})",
          R"({"expect": {"scene": "Start", "active:Stop/Sign": false, "pos:Stop": [10, 0, 5]}})"},
         0,
         "",
         R"({"ok":true})"},
        {"failed expectation stops the run",
         {R"({"boot": true})", R"({"run": 0.1})", R"({"expect": {"scene": "Depot"}})",
          R"({"print": ["scene"]})"},
         1,
         R"(3: expect scene: wanted "Depot", found "Start")",
         R"("probe":"scene","wanted":"Depot","found":"Start")"},
        {"until times out",
         {R"({"boot": true})", R"({"until": "scene", "is": "Depot", "timeout": 0.5})"},
         1,
         R"(2: until scene: wanted "Depot", found "Start" after 0.5 s)",
         ""},
        {"unknown command",
         {R"({"boot": true})", R"({"jump": 3})"},
         2,
         "2: unknown command 'jump'",
         ""},
        {"malformed line", {R"({"boot": true)"}, 2, "1:14: malformed JSON (syntax error", ""},
        // The JSON reader once let this escape as an exception that aborted the process.
        {"number too large for a double",
         {R"({"boot": true})", R"({"run": 1e400})"},
         2,
         "2:13: malformed JSON (number overflow parsing '1e400')",
         ""},
        {"unknown object",
         {R"({"expect": {"pos:Nowhere": [0, 0, 0]}})"},
         2,
         "1: no object 'Nowhere'",
         ""},
        {"unknown probe", {R"({"print": ["speed:Bus"]})"}, 2, "1: unknown probe 'speed:Bus'", ""},
        {"int beyond 32 bits",
         {R"({"prefs": {"XP": 4294967296}})"},
         2,
         "1: prefs 'XP': 4294967296 does not fit",
         ""},
        {"unknown scene", {R"({"load": "Moon"})"}, 2, "1: load: no scene 'Moon'", ""},
        {"typo in a key",
         {R"({"until": "scene", "is": "Start", "timout": 1})"},
         2,
         "1: 'until' has no key 'timout'",
         ""},
    };
    // A new folder for each case keeps prefs stored by one script from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::filesystem::path script = dir / "case.jsonl";
        std::string text;
        // One newline after each entry makes the entry's index plus one its line number in the
        // script, which is what the expected messages name.
        for (auto& l : c.lines) text += l + "\n";
        writeText(script, text);
        Finished f = runBusline(dir, scenarioArgs(dir, script));
        EXPECT_EQ(f.status, c.status) << f.err;
        if (!c.err.empty()) {
            EXPECT_TRUE(contains(f.err, script.string() + ":" + c.err)) << f.err;
        }
        if (!c.out.empty()) {
            EXPECT_TRUE(contains(f.out, c.out)) << f.out;
        }
        // In the failed expectation case the fourth line would print an object that starts with
        // `{"scene":`. The failure report does not match that text, because there "scene" is the
        // value of "probe" and not a key. The timeout case has no print line, so it passes here in
        // any event.
        if (c.status == 1) {
            EXPECT_FALSE(contains(f.out, R"({"scene":)")) << "ran past the failure";
        }
    }
}

TEST(BuslineExecutable, CommandLineIsCheckedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::string assets = testAssets();
    const Case cases[] = {
        {{"--help"}, 0, "--fps N", ""},
        {{"--version"}, 0, std::string("busline ") + BUSLINE_VERSION + "\n", ""},
        {{"-h"}, 0, "-v, --version", ""},
        {{"-v"}, 0, std::string("busline ") + BUSLINE_VERSION + "\n", ""},
        {{"-x"}, 2, "", "unknown option '-x'"},
        {{"--headless", "--log-level", "loud"}, 2, "", "option --log-level: 'loud' is not a level"},
        {{"--bogus"}, 2, "", "unknown option '--bogus'"},
        {{"--headless", "--fps", "0"}, 2, "", "option --fps: 0 is outside 1..1000"},
        {{"--headless", "--fps=abc"}, 2, "", "option --fps: 'abc' is not a whole number"},
        {{"--headless", "--seed"}, 2, "", "option --seed needs a value (N)"},
        {{"--headless=yes"}, 2, "", "option --headless takes no value"},
        {{"stray"}, 2, "", "unexpected argument 'stray'"},
        {{"--headless", "--scenario", "/nonexistent/x.jsonl", "--assets", assets},
         2,
         "",
         "/nonexistent/x.jsonl: cannot read the script"},
        // A folder opens as a stream that reads nothing: it must not pass as an empty script.
        {{"--headless", "--scenario", assets, "--assets", assets},
         2,
         "",
         assets + ": cannot read the script: it is a folder"},
        {{"--headless", "--assets", "/nonexistent/assets"},
         2,
         "",
         "/nonexistent/assets does not exist"},
        {{"--headless", "--frames", "3", "--assets", assets}, 0, "", ""},
    };
    // The trace shows only the first argument, and many rows begin with `--headless`; the message
    // printed with a failed check tells them apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ScratchDir dir;
        std::vector<std::string> args = c.args;
        // The prefs option goes last so that no row touches settings outside the scratch folder.
        // In the `--seed` row this puts `--prefs` right after `--seed`, so the row also checks
        // that an option's name is not swallowed as the missing value.
        args.insert(args.end(), {"--prefs", (dir / "prefs.json").string()});
        Finished f = runBusline(dir, args);
        EXPECT_EQ(f.status, c.status) << f.err;
        if (!c.out.empty()) {
            EXPECT_TRUE(contains(f.out, c.out)) << f.out;
        }
        if (!c.err.empty()) {
            EXPECT_TRUE(contains(f.err, c.err)) << f.err;
        }
    }
    // Every module's options appear in the help, not only the core ones.
    ScratchDir dir;
    Finished help = runBusline(dir, {"--help"});
    for (const char* o : {"--headless", "--scenario FILE", "--prefs PATH", "--seed N",
                          "--assets DIR", "--frames N", "--version"})
        EXPECT_TRUE(contains(help.out, o)) << o;
}

TEST(BuslineExecutable, PrefsWrittenByOneRunAreReadByTheNext) {
    // Both runs use this one folder, so `prefs.json` is the only thing that carries values from
    // the first to the second.
    ScratchDir dir;
    // "Gone" is stored by the first line and removed with null by the second. The reading script
    // then expects null, which shows that the removal reached the file as well as the running
    // store.
    writeText(dir / "write.jsonl",
              R"({"prefs": {"XP": 1700, "Speed": 2.5, "Name": "Ana", "Gone": 1}})"
              "\n"
              R"({"prefs": {"Gone": null}})"
              "\n");
    writeText(dir / "read.jsonl",
              R"({"expect": {"prefs:XP": 1700, "prefs:Speed": 2.5, "prefs:Name": "Ana"}})"
              "\n"
              R"({"expect": {"prefs:Gone": null}})"
              "\n"
              R"({"print": ["prefs:XP", "prefs:Name"]})"
              "\n");
    Finished first = runBusline(dir, scenarioArgs(dir, dir / "write.jsonl"));
    ASSERT_EQ(first.status, 0) << first.err;
    // Stops here if nothing was saved; otherwise the second run would fail with a less direct
    // message about missing values.
    ASSERT_TRUE(std::filesystem::exists(dir / "prefs.json"));

    Finished second = runBusline(dir, scenarioArgs(dir, dir / "read.jsonl"));
    EXPECT_EQ(second.status, 0) << second.err << second.out;
    // The whole output is compared, so it also pins that each expect line answers with one ok
    // object, that print keeps the order asked for, and that 1700 comes back as an integer.
    EXPECT_EQ(second.out,
              "{\"ok\":true}\n{\"ok\":true}\n{\"prefs:XP\":1700,\"prefs:Name\":\"Ana\"}\n");
}

TEST(BuslineExecutable, KilledRunsNeverDamageAFinishedSave) {
    ScratchDir dir;
    writeText(dir / "base.jsonl", R"({"prefs": {"Base": 7, "Owner": "depot"}})"
                                  "\n");
    // This run creates `prefs.json` before the loop reads its write time, and stores two values
    // that no later script touches. Each round can then check that they survived.
    ASSERT_EQ(runBusline(dir, scenarioArgs(dir, dir / "base.jsonl")).status, 0);

    // A script that writes prefs every frame for far longer than any kill below waits.
    constexpr int kFrames = 40000;
    std::string text;
    // Doubled braces are literal braces to fmt. Pad is the counter filled with zeros to 48 digits,
    // so for 7 it is 47 zeros and a 7. Since Pad follows from Counter, a file that mixed two saves
    // would show up as a pair that does not match.
    for (int i = 1; i <= kFrames; ++i)
        text += fmt::format(R"({{"prefs": {{"Counter": {}, "Pad": "{:0>48}"}}}})"
                            "\n"
                            R"({{"frames": 1}})"
                            "\n",
                            i, i);
    writeText(dir / "churn.jsonl", text);

    // The fixed seed repeats the same delays on each run of the test with the same library, though
    // where a kill lands still depends on the machine's speed.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMs(40, 600);
    int killed = 0, sawCounter = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> args = scenarioArgs(dir, dir / "churn.jsonl");
        args.insert(args.begin(), BUSLINE_EXE);
        // Taken before the child starts, because the wait below recognises the child's first save
        // by this time having changed.
        const auto before = std::filesystem::last_write_time(dir / "prefs.json");
        ChildProcess child(args, dir / "stdout.txt", dir / "stderr.txt");
        ASSERT_TRUE(child.started());
        // The kill lands at a random moment after this run's first save, however loaded the
        // machine is (a slow start would otherwise be killed before it ever saved).
        for (int i = 0; i < 400 && std::filesystem::last_write_time(dir / "prefs.json") == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        child.signal(SIGKILL);
        // A process ended by the signal is reported as 128 + 9 = 137. The comparison adds 1 for
        // such a round and 0 for one that finished before its kill.
        killed += child.wait() == 128 + SIGKILL;

        // The file itself (not only its backup) must hold a whole save.
        nlohmann::json doc = nlohmann::json::parse(readText(dir / "prefs.json"), nullptr, false);
        // The parse above runs with exceptions off and marks bad input as discarded. Going on
        // would be pointless, so this is an assert that prints the file's contents.
        ASSERT_FALSE(doc.is_discarded()) << readText(dir / "prefs.json");
        // Echo is off only while the store opens, and the captured lines are cleared first, so the
        // check below sees just what opening this file logged.
        engine::log::setEcho(false);
        engine::log::clearCaptured();
        engine::SettingsStore store(dir / "prefs.json");
        engine::log::setEcho(true);
        // A temp file left by the kill is tidied away (an info line); nothing may be rejected.
        for (const auto& line : engine::log::captured())
            EXPECT_FALSE(line.starts_with("[error]") || line.starts_with("[warning]")) << line;
        EXPECT_EQ(store.getInt("Base"), 7);
        EXPECT_EQ(store.getString("Owner"), "depot");
        // The script writes counters from 1 to 40000, so -1 can only mean that no counter was
        // stored.
        int counter = store.getInt("Counter", -1);
        if (counter != -1) {
            ++sawCounter;
            EXPECT_GE(counter, 1);
            EXPECT_LE(counter, kFrames);
            EXPECT_EQ(store.getString("Pad"), fmt::format("{:0>48}", counter));
        }
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(contains(e.path().filename().string(), "damaged")) << e.path();
    }
    // Without these two checks the test could pass having proved nothing: once if no run was
    // really killed, once if no save of the churning script was ever read back.
    EXPECT_GT(killed, 0) << "every run finished before its kill; the script is too short";
    EXPECT_GT(sawCounter, 0) << "no run saved before its kill";
}

// Polls until `ready` holds (the child has installed its handlers and is running), up to 20 s,
// so a loaded machine doesn't turn a signal into a kill before the game is up.
template <typename F>
void waitUntilReady(F ready) {
    // Asks before it sleeps, so a child that is ready costs no wait. After 400 tries of 50 ms it
    // simply returns, with no result; the caller sends its signal anyway and its own checks report
    // the failure.
    for (int i = 0; i < 400 && !ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(BuslineExecutable, SignalsEndTheRunAtTheEndOfAFrame) {
    ScratchDir dir;
    // Headless without a script runs in real time until asked to stop.
    {
        // This child lives in its own block, so it is gone before the second run reuses the same
        // output files.
        ChildProcess child({BUSLINE_EXE, "--headless", "--assets", testAssets(), "--prefs",
                            (dir / "prefs.json").string()},
                           dir / "stdout.txt", dir / "stderr.txt");
        waitUntilReady([&] { return contains(readText(dir / "stderr.txt"), "loaded"); });
        child.signal(SIGINT);
        // With no script to cut short, an interrupt is a normal end and gives 0. The interrupted
        // script further down gives 1.
        EXPECT_EQ(child.waitFor(10), 0) << readText(dir / "stderr.txt");
    }
    // A script stops where it is; what it stored is saved.
    writeText(dir / "long.jsonl", R"({"prefs": {"Late": 5}})"
                                  "\n"
                                  R"({"run": 1000000})"
                                  "\n");
    std::vector<std::string> args = scenarioArgs(dir, dir / "long.jsonl");
    args.insert(args.begin(), BUSLINE_EXE);
    // The first run was given the same prefs path. Any file it left has to go before the second
    // child starts, because the wait below takes the file's existence as the sign that the script
    // is running.
    std::filesystem::remove(dir / "prefs.json");
    ChildProcess child(args, dir / "stdout.txt", dir / "stderr.txt");
    // The first save (about a second in) shows the script is running its frames.
    waitUntilReady([&] { return std::filesystem::exists(dir / "prefs.json"); });
    child.signal(SIGTERM);
    EXPECT_EQ(child.waitFor(10), 1);
    EXPECT_TRUE(contains(readText(dir / "stderr.txt"), "long.jsonl:2: interrupted"))
        << readText(dir / "stderr.txt");
    // Opened only after the child has ended, so what it reads is the final save.
    engine::SettingsStore store(dir / "prefs.json");
    EXPECT_EQ(store.getInt("Late"), 5);
}

TEST(BuslineExecutable, TheDocsShowTheCommandTablesTheBuildDeclares) {
    const std::filesystem::path doc =
        std::filesystem::path(BUSLINE_TEST_DATA).parent_path().parent_path() / "docs/scenario.md";
    const std::string text = readText(doc);
    const std::string begin =
        "<!-- BEGIN generated commands (busline --dump-scenario-commands) -->\n";
    const std::string end = "<!-- END generated commands -->";
    size_t from = text.find(begin), to = text.find(end);
    ASSERT_NE(from, std::string::npos) << doc << " lost its marked command tables";
    ASSERT_NE(to, std::string::npos) << doc << " lost the end of its command tables";
    // Moves past the opening marker, so the text compared below is only what lies between the two
    // markers.
    from += begin.size();
    // The markers were searched for separately, so the end could stand before the beginning. `to -
    // from` is unsigned and would then wrap round to a huge length.
    ASSERT_LT(from, to);

    ScratchDir dir;
    Finished dump = runBusline(dir, {"--dump-scenario-commands"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // Looks for three known commands in the dump itself, since an empty dump would equal an empty
    // section in the document.
    for (const char* command : {"| `{\"teleport\": REF,", "| `{\"drive\": {", "| `screenshot` |"})
        EXPECT_TRUE(contains(dump.out, command)) << command;
    // The comparison is exact to the byte. The opening marker includes its newline, so the dump
    // has to begin on the next line and the end marker has to follow its last character directly.
    EXPECT_EQ(text.substr(from, to - from), dump.out)
        << "paste the output of busline --dump-scenario-commands into " << doc;
}
