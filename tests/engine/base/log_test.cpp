// The log: which lines the terminal and the file show at each level while the capture keeps them
// all, the file's time stamps, its turning over (at the start of a run and when it grows too
// large), and the last lines a crash report reads.
#include "engine/base/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace engine;

namespace {

// Logs lines and reads them back from the file on disk, from the capture and from the recent
// lines. The log is one shared state, so the fixture gives it a new folder for each test, and at
// the end closes the file, then puts the level and the echo back. Tests close the log file before
// reading its text, so that what they compare is complete. Older files carry a number after the
// name, and numbered() builds that path.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// getline drops the line breaks, and one at the very end adds no empty line, so the size is the
// number of lines written.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class Log : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "busline-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The folder "state" is not made here, so opening the file has to create it.
        file = dir / "state" / "busline.log";
        log::setEcho(false);
        log::clearCaptured();
    }
    void TearDown() override {
        // The file is closed before its folder is removed, so nothing is still writing there.
        log::closeFile();
        log::setMinimumLevel(LogLevel::Info);
        log::setEcho(true);
        std::filesystem::remove_all(dir);
    }
    void open() {
        std::string why;
        ASSERT_TRUE(log::openFile(file, why)) << why;
    }
    std::filesystem::path numbered(int i) const {
        std::filesystem::path p = file;
        // += on a path adds to the file name and gives busline.log.1, where /= would make the
        // number a file inside a folder.
        p += "." + std::to_string(i);
        return p;
    }
    std::filesystem::path dir, file;
};

}  // namespace

TEST_F(Log, TheLevelChoosesWhatTheFileShowsAndTheCaptureKeepsEveryLine) {
    struct Case {
        const char* level;
        std::vector<std::string> inFile;
    };
    const Case cases[] = {
        {"debug", {"[debug] d", "[info] i", "[warning] w", "[error] e"}},
        {"info", {"[info] i", "[warning] w", "[error] e"}},
        {"warn", {"[warning] w", "[error] e"}},
        {"error", {"[error] e"}},
    };
    // Local date and time to the millisecond, then the line as the terminal shows it.
    const std::regex stamped(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) (.*))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        log::clearCaptured();
        auto level = log::parseLevel(c.level);
        ASSERT_TRUE(level);
        log::setMinimumLevel(*level);
        // The path is the same for each level; opening turns the last case's file over, so the
        // text read below holds this case's lines alone.
        open();
        log::debug("d");
        log::info("i");
        log::warn("w");
        log::error("e");
        log::closeFile();
        std::vector<std::string> shown;
        for (const std::string& l : lines(readText(file))) {
            std::smatch m;
            // The whole line has to match, so a missing stamp or one without milliseconds fails
            // here; group 2 is the line after the stamp.
            ASSERT_TRUE(std::regex_match(l, m, stamped)) << l;
            shown.push_back(m[2]);
        }
        EXPECT_EQ(shown, c.inFile);
        // Scripts and tests match debug lines through the capture, whatever the level.
        EXPECT_EQ(log::captured(),
                  (std::vector<std::string>{"[debug] d", "[info] i", "[warning] w", "[error] e"}));
    }
    // Unknown names and capitals give no level, instead of falling back to a default.
    EXPECT_FALSE(log::parseLevel("verbose"));
    EXPECT_FALSE(log::parseLevel("INFO"));
}

TEST_F(Log, EachRunTurnsTheFileOverAndKeepsFiveBefore) {
    // Three runs more than the kept files, so that some must drop out. With 5 kept, run 8 is in
    // the open file, runs 7 to 3 are in .1 to .5, and runs 1 and 2 are gone.
    const int runs = log::kKeptFiles + 3;
    for (int run = 1; run <= runs; ++run) {
        // Opens again without closing, so openFile itself has to finish with the file of the run
        // before.
        open();
        log::info("run {}", run);
    }
    log::closeFile();
    EXPECT_EQ(lines(readText(file)).size(), 1u);
    EXPECT_NE(readText(file).find("[info] run " + std::to_string(runs)), std::string::npos);
    for (int i = 1; i <= log::kKeptFiles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(readText(numbered(i)).find("[info] run " + std::to_string(runs - i)),
                  std::string::npos);
    }
    // Turning over must drop the oldest file and not push it on to a higher number.
    EXPECT_FALSE(std::filesystem::exists(numbered(log::kKeptFiles + 1)));
}

TEST_F(Log, AFileThatGrowsTooLargeIsTurnedOverDuringTheRun) {
    open();
    const std::string filler(200, 'x');
    size_t written = 0;
    int n = 0;
    while (written < log::kRotateBytes + 10000) {
        log::info("{} {}", n++, filler);
        // Counts 220 bytes, while the stamp, "[info] ", the number and the line break bring a real
        // line to at least 234.
        written += filler.size() + 20;  // less than a line takes, so the loop passes the limit
    }
    log::info("last line");
    log::closeFile();
    ASSERT_TRUE(std::filesystem::exists(numbered(1)));
    // The old file may pass the limit by no more than about a line, yet must have reached it:
    // turning over comes neither early nor late.
    EXPECT_LE(std::filesystem::file_size(numbered(1)), log::kRotateBytes + 1000);
    EXPECT_GE(std::filesystem::file_size(numbered(1)), log::kRotateBytes);
    EXPECT_NE(readText(numbered(1)).find("[info] 0 x"), std::string::npos);
    EXPECT_NE(readText(file).find("[info] last line"), std::string::npos);
    // The first line has gone with the old file; the new one starts empty and does not repeat it.
    EXPECT_EQ(readText(file).find("[info] 0 x"), std::string::npos);
}

TEST_F(Log, AFolderThatCannotBeMadeLeavesLoggingToTheTerminal) {
    // A plain file already has the folder's name, so the folder cannot be made, whatever rights
    // the user has.
    std::ofstream(dir / "state") << "a file where the folder should be";
    std::string why;
    EXPECT_FALSE(log::openFile(file, why));
    EXPECT_NE(why.find((dir / "state").string()), std::string::npos) << why;
    // After the failure no path is left set, and the capture goes on working without a file.
    EXPECT_TRUE(log::filePath().empty());
    log::info("still logged");
    EXPECT_EQ(log::captured().back(), "[info] still logged");
}

TEST_F(Log, TheLastShownLinesAreReadWithoutTheLog) {
    log::setMinimumLevel(LogLevel::Info);
    // Twelve more lines than are kept, so the first twelve must have made room for later ones.
    const int total = log::kRecentLines + 12;
    for (int i = 0; i < total; ++i) {
        log::info("line {}", i);
        // Below the minimum level, so not shown. If hidden lines took places too, only half of the
        // expected lines would be left.
        log::debug("hidden {}", i);
    }
    const std::filesystem::path out = dir / "recent.txt";
    FILE* f = std::fopen(out.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Takes a bare file descriptor and not a stream, so the test passes the one under `f` and
    // writes nothing through `f` itself.
    log::writeRecent(fileno(f));
    std::fclose(f);
    std::vector<std::string> expected;
    for (int i = total - log::kRecentLines; i < total; ++i)
        expected.push_back("[info] line " + std::to_string(i));
    EXPECT_EQ(lines(readText(out)), expected);
}
