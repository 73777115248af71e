// The player's store split in two files: options and progress, each loaded, saved and set aside
// on its own, and the single file of earlier versions moved over at the first start.
#include "engine/settings/option_keys.h"
#include "engine/settings/settings_store.h"

#include "engine/settings/same_bits.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <bit>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = SettingsStore::StoredValue;
using Half = SettingsStore::Half;

// The three get_if calls test for different types, so at most one setter runs. A value of another
// type, or one the setter refuses, leaves stored false and fails with the key in the message. The
// check is not fatal, so the remaining keys are still set.
void set(SettingsStore& s, const std::string& key, const Value& value) {
    bool stored = false;
    if (auto* i = std::get_if<int32_t>(&value)) stored = s.setInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) stored = s.setFloat(key, *f);
    if (auto* t = std::get_if<std::string>(&value)) stored = s.setString(key, *t);
    EXPECT_TRUE(stored) << key;
}

// A full store of the game, each key with the half it belongs to: every type, the ends of the
// ranges, keys with spaces and prefixes, text that needs escaping.
struct Entry {
    std::string key;
    Value value;
    Half half;
};
const std::vector<Entry>& fullStore() {
    // Entries are built once and shared by the tests, which also rely on some of the values:
    // "Music" is 1 and "XP" the largest int32_t. The text with an embedded NUL needs its explicit
    // length of 10, since construction from the bare literal would stop after "nul".
    static const std::vector<Entry> entries = {
        {"Sound", int32_t{0}, Half::Options},
        {"Music", int32_t{1}, Half::Options},
        {"MusicVolume", 0.25f, Half::Options},
        {"SoundVolume", -0.0f, Half::Options},
        {"lang", std::string("en"), Half::Options},
        {"ChosenLang", std::string("zh"), Half::Options},
        {"Quality", std::string("Low"), Half::Options},
        {"Fullscreen", int32_t{1}, Half::Options},
        {"WindowWidth", int32_t{1600}, Half::Options},
        {"WindowHeight", int32_t{900}, Half::Options},
        {"WindowX", int32_t{-1280}, Half::Options},
        {"WindowY", int32_t{0}, Half::Options},
        {"SelectedControls", int32_t{2}, Half::Options},
        {"PadDeadZone", 0.19f, Half::Options},
        {"Edition", std::string("desktop"), Half::Options},
        {"Keys.Accelerate", std::string("I,PadA"), Half::Options},
        {"Keys.Brake", std::string(), Half::Options},
        {"FrameCap", std::string("display"), Half::Options},
        {"Vibration", int32_t{0}, Half::Options},
        {"Axis.Steer.Source", std::string("RightX"), Half::Options},
        {"XP", std::numeric_limits<int32_t>::max(), Half::Progress},
        {"TotalLevelsUnlocked", int32_t{25}, Half::Progress},
        {"CurrentLevel", int32_t{7}, Half::Progress},
        {"Selected Bus", int32_t{3}, Half::Progress},
        {"Bus1", int32_t{1}, Half::Progress},
        {"Bus6", int32_t{1}, Half::Progress},
        {"scene3Stars", int32_t{2}, Half::Progress},
        {"Levels Unlocked", int32_t{1}, Half::Progress},
        {"CarSpeed", 0.1f, Half::Progress},
        {"ConsentValue", int32_t{2}, Half::Progress},
        {"LastReward", int32_t{4}, Half::Progress},
        {"LastRewardTime", std::string("2026-12-23T11:42:21.1234567+00:00"), Half::Progress},
        {"DebugTime", std::numeric_limits<int32_t>::min(), Half::Progress},
        {"PendingReminders", std::string(R"([{"id": 1234, "title": "Reward \"ready\""}])"),
         Half::Progress},
        {"NextScene", std::string("GamePlay"), Half::Progress},
        // A key no list knows is progress: nothing earned may land in the options file.
        {"Route 中文 🚌", std::string("nul\0inside", 10), Half::Progress},
        {"KeysAccelerate", int32_t{5}, Half::Progress},
        {"AddonBus.citybus", int32_t{1}, Half::Progress},
    };
    return entries;
}

// Gives each test its own empty directory, so no store sees files from another test. Only the root
// is created: the config and data directories are missing until a store saves or put() makes them.
class SplitStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and root may
        // be taken from it only after the call. A fatal failure here keeps the test body from
        // running.
        std::string tmpl = (fs::temp_directory_path() / "busline-split-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        files.options = root / "config" / "busline" / "options.json";
        files.progress = root / "data" / "busline" / "progress.json";
        files.single = root / "data" / "busline" / "prefs.json";
        // Captured lines are dropped so that logged() cannot match a message from an earlier test
        // in the same process.
        log::setEcho(false);
        log::clearCaptured();
    }
    void TearDown() override {
        log::setEcho(true);
        fs::remove_all(root);
    }

    // Replaces the whole file, byte for byte. The stream is a temporary that closes at the end of
    // its statement, so the bytes are on disk before a store opens the file.
    static void put(const fs::path& p, std::string_view bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }
    // A file that does not exist reads as an empty string, not as an error.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The keys a saved file holds, whatever their section.
    static std::set<std::string> keysIn(const fs::path& p) {
        std::set<std::string> out;
        // Meant for files written by a store: parse() throws on missing or broken JSON, and at()
        // throws unless all three sections are there. The shorter texts the tests pass to put()
        // have only "int", so they would not get through until a store has rewritten them.
        const nlohmann::json doc = nlohmann::json::parse(read(p));
        for (const char* section : {"int", "float", "string"}) {
            for (const auto& [key, value] : doc.at(section).items()) out.insert(key);
        }
        return out;
    }
    // Looks beside the file for names that begin with its full name and ".damaged-". For
    // "options.json" this does not match "options.json.bak.damaged-...", so copies of the backup
    // are counted separately. The parent directory must exist, or the iterator throws.
    static std::vector<fs::path> damagedCopies(const fs::path& f) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(f.parent_path())) {
            if (e.path().filename().string().starts_with(f.filename().string() + ".damaged-"))
                out.push_back(e.path());
        }
        return out;
    }
    // True only if a single captured line has the level in brackets at its start and contains
    // every part, in any order. Parts spread over two lines do not count.
    static bool logged(std::string_view level, std::initializer_list<std::string_view> parts) {
        for (const std::string& line : log::captured()) {
            if (!line.starts_with(fmt::format("[{}]", level))) continue;
            bool all = true;
            for (std::string_view p : parts) all = all && line.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    // The suffix is added to the full name, giving "prefs.json.migrated"; replacing the extension
    // would lose ".json".
    fs::path migrated() const { return files.single.string() + ".migrated"; }
    fs::path of(Half h) const { return h == Half::Options ? files.options : files.progress; }

    fs::path root;
    SettingsStore::Files files;
};

TEST_F(SplitStoreTest, EachKeyIsSavedInItsOwnHalfOnly) {
    {
        // The inner scope ends this store before the files are read and opened again below.
        SettingsStore s(files);
        EXPECT_TRUE(s.split());
        EXPECT_FALSE(s.memoryOnly(Half::Options));
        EXPECT_FALSE(s.memoryOnly(Half::Progress));
        for (const Entry& e : fullStore()) set(s, e.key, e.value);
        ASSERT_TRUE(s.save());
    }
    std::set<std::string> options, progress;
    // The conditional yields a reference to one of the two sets, so the insert reaches the set
    // itself and not a copy.
    for (const Entry& e : fullStore()) (e.half == Half::Options ? options : progress).insert(e.key);
    // Comparing whole sets catches a key missing from its half as well as one that strayed into
    // the other.
    EXPECT_EQ(keysIn(files.options), options);
    EXPECT_EQ(keysIn(files.progress), progress);
    EXPECT_EQ(read(files.options.string() + ".bak"), read(files.options));
    EXPECT_EQ(read(files.progress.string() + ".bak"), read(files.progress));

    // A change to an option rewrites the options file alone.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(files.progress.c_str(), &before), 0);
    {
        SettingsStore s(files);
        for (const Entry& e : fullStore()) {
            auto got = s.get(e.key);
            ASSERT_TRUE(got) << e.key;
            // Bits are compared because == would accept 0.0f for the -0.0f stored under
            // "SoundVolume".
            EXPECT_TRUE(sameBits(*got, e.value)) << e.key;
        }
        // The loop shows that no key is lost; the count shows that none was added.
        EXPECT_EQ(s.keys().size(), fullStore().size());
        s.setInt("Music", 0);
        ASSERT_TRUE(s.save());
    }
    ASSERT_EQ(::stat(files.progress.c_str(), &after), 0);
    // A file replaced through a rename would have a new inode number, so an equal one means the
    // progress file was not swapped for a fresh copy.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The fallback 7 is never stored under "Music", so 0 can only have come from the file.
    EXPECT_EQ(SettingsStore(files).getInt("Music", 7), 0);
}

TEST_F(SplitStoreTest, TheSingleFileMovesOverWithEveryValueOnce) {
    {
        // Built from one path, the store keeps every key in that file. There is no save() here:
        // the store writes when it is destroyed at the end of the scope, which is why the file is
        // read only after it.
        SettingsStore old(files.single);
        for (const Entry& e : fullStore()) set(old, e.key, e.value);
    }
    const std::string original = read(files.single);
    {
        SettingsStore s(files);
        for (const Entry& e : fullStore()) {
            auto got = s.get(e.key);
            ASSERT_TRUE(got) << e.key;
            EXPECT_TRUE(sameBits(*got, e.value)) << e.key;
        }
        // The numbers are the counts of Options and Progress entries in fullStore(), 20 and 18,
        // and must change along with that table.
        EXPECT_TRUE(logged("info", {"moved 20 options to", "and 18 other keys to",
                                    "kept as " + migrated().string()}));
        // Makes the progress file differ from the old one: if a later start moved the old file
        // again, "XP" would return to the largest int32_t instead of 12.
        s.setInt("XP", 12);
    }
    // Every value in its half on disk, the old file kept as it was under another name.
    for (const Entry& e : fullStore()) {
        EXPECT_TRUE(keysIn(of(e.half)).contains(e.key)) << e.key;
    }
    EXPECT_FALSE(fs::exists(files.single));
    EXPECT_EQ(read(migrated()), original);

    // The second start reads the halves and moves nothing again.
    log::clearCaptured();
    {
        SettingsStore s(files);
        EXPECT_EQ(s.getInt("XP"), 12);
        EXPECT_EQ(s.getString("Keys.Accelerate"), "I,PadA");
    }
    EXPECT_FALSE(logged("info", {"moved"}));
    EXPECT_FALSE(fs::exists(files.single));
    EXPECT_EQ(read(migrated()), original);

    // An earlier version started since writes the single file again: it is left alone.
    put(files.single, R"({"int": {"XP": 1, "Music": 0}})");
    {
        SettingsStore s(files);
        // Both values differ from the single file just written, which has "XP" 1 and "Music" 0, so
        // they show that the halves were read.
        EXPECT_EQ(s.getInt("XP"), 12);
        EXPECT_EQ(s.getInt("Music"), 1);
    }
    EXPECT_TRUE(logged("info", {files.single.string(), "is left as it is"}));
    EXPECT_EQ(read(files.single), R"({"int": {"XP": 1, "Music": 0}})");
}

TEST_F(SplitStoreTest, AMoveCutShortIsFinishedAtTheNextStart) {
    // The last start wrote the options file and was killed before the progress file: the single
    // file still holds everything.
    put(files.single, R"({"int": {"XP": 500, "Music": 1, "Bus2": 1}})");
    put(files.options, R"({"int": {"Music": 0}})");
    {
        SettingsStore s(files);
        // "XP" and "Bus2" can only come from the single file, as no progress file exists yet.
        EXPECT_EQ(s.getInt("XP"), 500);
        EXPECT_EQ(s.getInt("Bus2"), 1);
        // The half already written loads as it is.
        EXPECT_EQ(s.getInt("Music", 7), 0);
    }
    // "Music" was in the single file too, but it is an option and must not turn up in the progress
    // file when the move is finished.
    EXPECT_EQ(keysIn(files.progress), (std::set<std::string>{"XP", "Bus2"}));
    EXPECT_FALSE(fs::exists(files.single));
    EXPECT_TRUE(fs::exists(migrated()));
}

TEST_F(SplitStoreTest, TheSingleFileHeldByAnotherCopyIsMovedOverLater) {
    put(files.single, R"({"int": {"XP": 500, "Music": 0}})");
    {
        // An earlier version of the game, still running on it.
        SettingsStore running(files.single);
        // This store is declared after running and so destroyed before it. The single file is
        // therefore held for its whole life, including its last chance to save.
        SettingsStore s(files);
        EXPECT_EQ(s.getInt("XP"), 500);
        EXPECT_EQ(s.getInt("Music", 7), 0);
        EXPECT_TRUE(s.memoryOnly(Half::Options));
        EXPECT_TRUE(s.memoryOnly(Half::Progress));
        // A played start then says that the game is already running.
        EXPECT_TRUE(s.heldElsewhere());
        EXPECT_EQ(s.heldPath(), files.single);
        EXPECT_TRUE(
            logged("warning", {files.single.string(), "cannot be moved over this session"}));
        // Accepted in memory but lost with the store: the next start reads 500 again, not 600.
        s.setInt("XP", 600);
    }
    // Written, the halves would have kept the single file from ever being moved over.
    EXPECT_FALSE(fs::exists(files.options));
    EXPECT_FALSE(fs::exists(files.progress));
    // With the other store gone, this temporary one can make the move. It is destroyed at the end
    // of the statement, before the files are checked.
    EXPECT_EQ(SettingsStore(files).getInt("XP"), 500);
    EXPECT_TRUE(fs::exists(files.progress));
    EXPECT_FALSE(fs::exists(files.single));
}

// Bad JSON in one half: that file is set aside with the store's message and that half starts
// from defaults; the other loads, and both save as usual afterwards.
TEST_F(SplitStoreTest, ADamagedHalfCostsNotTheOther) {
    for (Half damaged : {Half::Options, Half::Progress}) {
        SCOPED_TRACE(damaged == Half::Options ? "options damaged" : "progress damaged");
        // The second pass must not find files, backups or damaged copies from the first.
        fs::remove_all(root / "config");
        fs::remove_all(root / "data");
        log::clearCaptured();
        {
            SettingsStore s(files);
            s.setInt("Music", 0);
            s.setInt("XP", 700);
        }
        const Half whole = damaged == Half::Options ? Half::Progress : Half::Options;
        const fs::path bad = of(damaged);
        put(bad, "{\"int\": {\"Music\": 0,");
        // The backup is broken as well, so that neither copy can supply the old values and the
        // half has to start from defaults.
        put(bad.string() + ".bak", "not json");
        {
            SettingsStore s(files);
            EXPECT_TRUE(logged("error", {bad.string() + ":1:", "malformed JSON", "moved it to"}));
            EXPECT_EQ(damagedCopies(bad).size(), 1u);
            EXPECT_EQ(damagedCopies(bad.string() + ".bak").size(), 1u);
            EXPECT_TRUE(damagedCopies(of(whole)).empty());
            // With the options damaged, "Music" gives the fallback 7 and "XP" its saved 700; with
            // the progress damaged, "Music" gives 0 and "XP" gives 7.
            EXPECT_EQ(s.getInt("Music", 7), damaged == Half::Options ? 7 : 0);
            EXPECT_EQ(s.getInt("XP", 7), damaged == Half::Progress ? 7 : 700);
            EXPECT_FALSE(s.memoryOnly(damaged));
            // One new key for each half, to show after a restart that both files are still
            // written.
            s.setInt("Sound", 0);
            s.setInt("Bus3", 1);
        }
        SettingsStore s(files);
        EXPECT_EQ(s.getInt("Sound", 7), 0);
        EXPECT_EQ(s.getInt("Bus3"), 1);
        EXPECT_EQ(s.getInt("Music", 7), damaged == Half::Options ? 7 : 0);
        EXPECT_EQ(s.getInt("XP", 7), damaged == Half::Progress ? 7 : 700);
    }
}

TEST_F(SplitStoreTest, AKeyInTheOtherHalfsFileMovesToItsOwn) {
    // "Music" saved where an earlier list of options did not have it; "Sound" in both files.
    put(files.progress, R"({"int": {"Music": 0, "Sound": 0, "XP": 5}})");
    put(files.options, R"({"int": {"Sound": 1}})");
    {
        SettingsStore s(files);
        EXPECT_EQ(s.getInt("Music", 7), 0);
        EXPECT_EQ(s.getInt("Sound", 7), 1);
        EXPECT_EQ(s.getInt("XP"), 5);
        // "Sound" stood in both files but is listed once, and the vector comparison also fixes the
        // order of the keys.
        EXPECT_EQ(s.keys(), (std::vector<std::string>{"Music", "Sound", "XP"}));
    }
    // No value was set in this test, so moving a key is by itself enough to get both files
    // rewritten.
    EXPECT_EQ(keysIn(files.options), (std::set<std::string>{"Music", "Sound"}));
    EXPECT_EQ(keysIn(files.progress), (std::set<std::string>{"XP"}));
    // The options file's own 1 wins over the 0 in the progress file, on disk as well as in memory.
    EXPECT_EQ(nlohmann::json::parse(read(files.options))["int"]["Sound"], 1);
}

TEST(SplitStoreFiles, FollowTheBaseDirectoryVariablesElseHome) {
    // Puts one environment variable back when the test ends, even after a failure. The empty
    // optional keeps "was not set" apart from "was set to an empty string".
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            // The value is copied because the pointer from getenv may no longer be valid once the
            // variable is changed.
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
        void set(const char* v) const { v ? ::setenv(name, v, 1) : ::unsetenv(name); }
    };
    Env config("XDG_CONFIG_HOME"), data("XDG_DATA_HOME"), home("HOME");
    struct Case {
        const char* config;
        const char* data;
        const char* options;
        const char* progress;
    };
    const char* homeOptions = "/home/driver/.config/busline/options.json";
    const char* homeProgress = "/home/driver/.local/share/busline/progress.json";
    // A null pointer unsets the variable, while "" sets it to an empty string; both lead to the
    // home directory. The last two rows show that each variable falls back without affecting the
    // other.
    const Case cases[] = {
        {"/cfg", "/dat", "/cfg/busline/options.json", "/dat/busline/progress.json"},
        {nullptr, nullptr, homeOptions, homeProgress},
        {"", "", homeOptions, homeProgress},
        {"relative/cfg", "/dat", homeOptions, "/dat/busline/progress.json"},  // XDG: ignored
        {"/cfg", "relative", "/cfg/busline/options.json", homeProgress},
    };
    home.set("/home/driver");
    for (const Case& c : cases) {
        config.set(c.config);
        data.set(c.data);
        const SettingsStore::Files f = SettingsStore::defaultFiles();
        // The null check is needed because a null pointer cannot be formatted as text.
        const std::string trace =
            fmt::format("{} {}", c.config ? c.config : "unset", c.data ? c.data : "unset");
        EXPECT_EQ(f.options, fs::path(c.options)) << trace;
        EXPECT_EQ(f.progress, fs::path(c.progress)) << trace;
        // The one file earlier versions kept, beside the progress file.
        EXPECT_EQ(f.single, f.progress.parent_path() / "prefs.json") << trace;
    }
}

}  // namespace
}  // namespace engine
