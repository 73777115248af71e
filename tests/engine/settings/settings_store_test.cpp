/*
 * Runs the settings store against real files in a temporary folder and checks what it reads back,
 * what it leaves on disk and what it logs. Most tests follow one path: bytes or values go in, a
 * store is closed or saved, and a second store opened on the same path shows what survived. Log
 * lines are captured in one shared buffer, so a test clears it before counting lines. Time reaches
 * the store only as the number passed to tick(), so no test waits for a second to pass. Tests on
 * crashes, blocking opens and permissions fork a child process.
 */
#include "engine/settings/settings_store.h"

#include "engine/settings/same_bits.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/registry/json_io.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = SettingsStore::StoredValue;

// Gives each test an empty folder of its own and helpers that touch the files without going
// through the store. That separation lets a test damage a file behind the store's back and check
// the raw bytes it wrote.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp needs the six X characters at the end and overwrites them in place, so the
        // template must be a writable string and holds the real path only after the call.
        std::string tmpl = (fs::temp_directory_path() / "busline-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        file = fileIn("main");
        // Echo is off because many tests provoke errors on purpose. Capturing goes on without it,
        // and the buffer is emptied here so that lines from the previous test cannot satisfy a
        // check in this one.
        log::setEcho(false);
        log::clearCaptured();
    }
    void TearDown() override {
        log::setEcho(true);
        // Needs to list and enter every folder below root, so a test that takes permissions away
        // from a folder has to give them back before it ends.
        fs::remove_all(root);
    }

    // A prefs path in its own not-yet-existing folder, so table cases do not see each other.
    fs::path fileIn(const std::string& name) const {
        // For "main" this gives root/main/busline/prefs.json. Neither folder exists yet, so a
        // store that saves here has to create both.
        return root / name / "busline" / "prefs.json";
    }
    // The suffix is appended, not swapped for the extension: prefs.json becomes prefs.json.bak.
    static fs::path bakOf(const fs::path& f) { return f.string() + ".bak"; }

    // Writes the exact bytes, as another program or an interrupted save would. The stream is a
    // temporary, so it is flushed and closed at the end of the statement and a store opened on the
    // next line sees the whole content.
    static void put(const fs::path& p, std::string_view bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }
    // A missing or unreadable file reads as an empty string, so a comparison with non-empty
    // expected bytes also proves that the file exists.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Every file in the folder of `f` whose name starts with "<name of f><suffix>".
    static std::vector<fs::path> siblings(const fs::path& f, const std::string& suffix) {
        // The error code overload turns a missing folder into an empty result instead of an
        // exception. The match is on the start of the name: ".tmp-" finds prefs.json.tmp-7 but not
        // prefs.json.bak.tmp-7, which is why tests ask for ".bak.tmp-" separately.
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(f.parent_path(), ec)) {
            if (e.path().filename().string().starts_with(f.filename().string() + suffix)) {
                out.push_back(e.path());
            }
        }
        return out;
    }
    static std::vector<fs::path> damagedCopies(const fs::path& f) {
        return siblings(f, ".damaged-");
    }
    // Whether a captured line has this level and contains every one of `parts`.
    static bool logged(std::string_view level, std::initializer_list<std::string_view> parts) {
        // All parts have to occur in the same line, in any order. Two lines that each hold half of
        // them do not count, so a path and a reason are proven to belong to one message.
        for (const std::string& line : log::captured()) {
            if (!line.starts_with(fmt::format("[{}]", level))) continue;
            bool all = true;
            for (std::string_view p : parts) all = all && line.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    // Counts lines of one level that contain `part`. An empty part is found in any string, so
    // loggedCount("error", "") counts all captured errors.
    static int loggedCount(std::string_view level, std::string_view part) {
        int n = 0;
        for (const std::string& line : log::captured()) {
            n += line.starts_with(fmt::format("[{}]", level)) && line.find(part) != line.npos;
        }
        return n;
    }

    // Owned by the fixture: SetUp creates the folder and TearDown deletes it with everything in
    // it.
    fs::path root;
    // The default path for tests that need one settings file. Table tests call fileIn with the
    // case name instead.
    fs::path file;
};

// Writes values at the edges of each type, reads them back through a second store, then checks the
// text of the file itself. The round trip alone would also pass with a format that no person could
// edit.
TEST_F(SettingsStoreTest, EveryTypeRoundTripsThroughTheFile) {
    std::map<std::string, Value> values = {
        {"XP", int32_t{1700}},
        {"IntMin", std::numeric_limits<int32_t>::min()},
        {"IntMax", std::numeric_limits<int32_t>::max()},
        {"Tenth", 0.1f},
        {"Third", 1.0f / 3.0f},
        {"NegZero", -0.0f},
        {"FloatMax", std::numeric_limits<float>::max()},
        {"FloatLowest", std::numeric_limits<float>::lowest()},
        {"FloatMin", std::numeric_limits<float>::min()},
        {"Denormal", std::numeric_limits<float>::denorm_min()},
        {"Empty", std::string()},
        {"lang", std::string("zh")},
        {"Route", std::string("中文 Straße 🚌")},
        {"Escapes", std::string("quote \" backslash \\ newline \n tab \t")},
        {"Nul", std::string("nul\0inside", 10)},
        {"", std::string("empty key")},
        {"Ключ", int32_t{-3}},
    };
    // Random bit patterns catch a float that prints short but reads back one step off.
    std::mt19937 rng(1234);
    // A fixed seed gives the same bit patterns on every run. Patterns that happen to be infinity
    // or NaN are skipped, because setFloat refuses them and the expectation below would fail.
    for (int i = 0; i < 2000; ++i) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (std::isfinite(f)) values[fmt::format("Random{}", i)] = f;
    }

    {
        SettingsStore a(file);
        for (const auto& [key, value] : values) {
            // The visitor picks the setter from the stored type, so each value goes in through the
            // public call for that type. The key is copied into `k` because capturing a structured
            // binding directly is not accepted by every compiler.
            std::visit(
                [&, k = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int32_t>) a.setInt(k, v);
                    if constexpr (std::is_same_v<T, float>) {
                        EXPECT_TRUE(a.setFloat(k, v));
                    }
                    if constexpr (std::is_same_v<T, std::string>) a.setString(k, v);
                },
                value);
        }
        ASSERT_TRUE(a.saveNow());
        EXPECT_FALSE(a.dirty());
        EXPECT_EQ(a.saveCount(), 1);
    }

    SettingsStore b(file);
    EXPECT_FALSE(b.dirty());
    std::vector<std::string> expectedKeys;
    // Values are compared by bits, since == would accept 0.0 where -0.0 was saved. ASSERT_TRUE
    // comes first because dereferencing an empty optional is undefined.
    for (const auto& [key, value] : values) {
        expectedKeys.push_back(key);
        auto got = b.get(key);
        ASSERT_TRUE(got.has_value()) << key;
        EXPECT_TRUE(sameBits(*got, value)) << key;
    }
    EXPECT_EQ(b.keys(), expectedKeys);  // std::map order is the sorted order keys() promises

    // The file is meant to be read and edited by people: plain JSON, short float spellings.
    nlohmann::json doc = nlohmann::json::parse(read(file));
    EXPECT_EQ(doc["format"], 1);
    EXPECT_EQ(doc["int"]["XP"], 1700);
    // 0.1f widened to double would print as 0.10000000149011612. The comma in the expected text
    // matters: without it, the search would also accept that longer spelling, which starts with
    // the same digits.
    EXPECT_NE(read(file).find("\"Tenth\": 0.1,"), std::string::npos);
    // The same spelling as the scenario output and the scene codec give the same float.
    const std::string text = read(file);
    for (const auto& [key, value] : values) {
        if (const auto* f = std::get_if<float>(&value)) {
            const std::string entry = fmt::format("\"{}\": {}", key, jsonText(jsonFloat(*f)));
            EXPECT_NE(text.find(entry), std::string::npos) << entry;
        }
    }
    EXPECT_EQ(doc["string"]["Route"], "中文 Straße 🚌");
    // One save writes both the file and its backup, with the same bytes.
    EXPECT_EQ(read(bakOf(file)), read(file));

    struct stat st {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. The store creates the folder
    // for its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The text has no "format" entry, so a file without one still loads. Nothing here counts as
// damage: 3.0 is a whole number and may be an int, 3 may be a float, and 1e-50 lies below the
// smallest float and becomes 0.
TEST_F(SettingsStoreTest, HandWrittenFileLoadsIncludingEdgeValues) {
    put(file, R"({
        "int": {"XP": 1700, "Max": 2147483647, "Min": -2147483648, "Whole": 3.0},
        "float": {"CarSpeed": 0.0, "FromInt": 3, "Big": 3.4e38, "Tiny": 1e-50},
        "string": {"lang": "zh"}
    })");
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("XP"), 1700);
    EXPECT_EQ(s.getInt("Max"), 2147483647);
    EXPECT_EQ(s.getInt("Min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.getInt("Whole"), 3);
    // The default of 9 tells a stored zero from a missing key: had the entry been dropped, the
    // read would give 9. The same holds for "Tiny" below.
    EXPECT_EQ(s.getFloat("CarSpeed", 9.0f), 0.0f);
    EXPECT_EQ(s.getFloat("FromInt"), 3.0f);
    EXPECT_EQ(s.getFloat("Big"), 3.4e38f);
    EXPECT_EQ(s.getFloat("Tiny", 9.0f), 0.0f);
    EXPECT_EQ(s.getString("lang"), "zh");
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(damagedCopies(file).empty());
    EXPECT_EQ(loggedCount("error", ""), 0);
    EXPECT_EQ(loggedCount("warning", ""), 0);
}

// A read gives the stored value only when both key and type match. There is no conversion, so
// asking for the int 5 as a float gives the default and not 5.0.
TEST_F(SettingsStoreTest, ReadsFallBackToTheDefaultForMissingKeysAndOtherTypes) {
    SettingsStore s(file);
    s.setInt("i", 5);
    ASSERT_TRUE(s.setFloat("f", 2.5f));
    s.setString("s", "text");

    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // Each row holds the result of all three typed reads for one key. Key "f" holds 2.5, so getInt
    // gives the default -7, getFloat gives 2.5 and getString gives "dflt".
    const Case cases[] = {
        {"i", 5, -7.5f, "dflt"},        {"f", -7, 2.5f, "dflt"},  {"s", -7, -7.5f, "text"},
        {"missing", -7, -7.5f, "dflt"}, {"I", -7, -7.5f, "dflt"},  // keys are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.getInt(c.key, -7), c.asInt);
        EXPECT_EQ(s.getFloat(c.key, -7.5f), c.asFloat);
        EXPECT_EQ(s.getString(c.key, "dflt"), c.asString);
    }
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getFloat("missing"), 0.0f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_EQ(s.get("missing"), std::nullopt);

    // Writing another type replaces the key; the old type's reads now see the default.
    s.setString("i", "now text");
    // A key has one value of one type at a time. "i" held the int 5 until the string replaced it,
    // so the int read now falls back to -1.
    EXPECT_EQ(s.getInt("i", -1), -1);
    EXPECT_EQ(s.get("i"), Value(std::string("now text")));
    s.setInt("s", 9);
    EXPECT_EQ(s.getString("s", "gone"), "gone");
    EXPECT_EQ(s.getInt("s"), 9);

    s.deleteKey("f");
    EXPECT_FALSE(s.hasKey("f"));
    EXPECT_EQ(s.getFloat("f", 1.0f), 1.0f);
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"i", "s"}));

    // Rewriting what is already stored is not a change, so per-frame writes cost no saves.
    ASSERT_TRUE(s.saveNow());
    // None of these three calls changes anything: two repeat the stored value and one deletes a
    // key that is not there. The store was saved just before, so a dirty flag could only come from
    // them.
    s.setInt("s", 9);
    s.setString("i", "now text");
    s.deleteKey("never-there");
    EXPECT_FALSE(s.dirty());
    ASSERT_TRUE(s.setFloat("z", 0.0f));
    ASSERT_TRUE(s.saveNow());
    ASSERT_TRUE(s.setFloat("z", -0.0f));
    EXPECT_TRUE(s.dirty()) << "-0.0 differs from 0.0";

    s.deleteAll();
    EXPECT_TRUE(s.keys().empty());
    ASSERT_TRUE(s.save());
    // An empty store is saved as such. The earlier keys must not come back from the old file or
    // from the backup.
    EXPECT_TRUE(SettingsStore(file).keys().empty());
}

// JSON has no spelling for NaN or infinity, so such a value has to be stopped before it reaches
// the file. A refused write leaves the old value, adds no key and does not mark the store as
// changed.
TEST_F(SettingsStoreTest, NonFiniteFloatsAreRefused) {
    SettingsStore s(file);
    ASSERT_TRUE(s.setFloat("CarSpeed", 1.5f));
    ASSERT_TRUE(s.saveNow());
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        log::clearCaptured();
        EXPECT_FALSE(s.setFloat("CarSpeed", bad));
        EXPECT_FALSE(s.setFloat("Other", bad));
        EXPECT_EQ(s.getFloat("CarSpeed"), 1.5f);
        EXPECT_FALSE(s.hasKey("Other"));
        EXPECT_FALSE(s.dirty());
        EXPECT_TRUE(logged("error", {"CarSpeed"}));
    }
}

// Drives the store with made-up times. Saves from tick() are limited to one per second, but a
// change that waits for its turn must still go out, with the latest value.
TEST_F(SettingsStoreTest, TickSavesAtMostOncePerSecond) {
    SettingsStore s(file);
    s.setInt("XP", 1);
    // Ten changes between 0.0 and 0.9 seconds may cause one save at most. The last of them, 9, is
    // still pending when the tick at 1.0 writes it.
    for (int i = 0; i < 10; ++i) {
        s.setInt("XP", i);
        s.tick(i * 0.1);
    }
    EXPECT_LE(s.saveCount(), 1);
    const int before = s.saveCount();
    s.tick(1.0);
    EXPECT_EQ(s.saveCount(), before + 1);
    EXPECT_FALSE(s.dirty());
    // Opens the file a second time while `s` still has it. Such a store only reads, so it can show
    // what is on disk without disturbing `s`; other tests here rely on the same thing.
    EXPECT_EQ(SettingsStore(file).getInt("XP"), 9);

    // Nothing changed: neither ticks nor save() write.
    s.tick(1.5);
    s.tick(2.5);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.saveCount(), before + 1);

    // A change after a quiet spell saves on the next tick.
    s.setInt("XP", 100);
    s.tick(2.6);
    EXPECT_EQ(s.saveCount(), before + 2);

    // A component writing every frame at 60 fps: saves stay at least a second apart, and keep
    // coming while the writes do.
    std::vector<double> saveTimes;
    double t = 3.0;
    // 300 frames cover five seconds, from 3.0 to just under 8.0. The last save was at 2.6, so with
    // one per second the saves fall near 3.6, 4.6, 5.6, 6.6 and 7.6, which is five where the test
    // asks for at least four.
    for (int frame = 0; frame < 300; ++frame, t += 1.0 / 60) {
        s.setInt("Odometer", frame);
        const int n = s.saveCount();
        s.tick(t);
        if (s.saveCount() != n) saveTimes.push_back(t);
    }
    ASSERT_GE(saveTimes.size(), 4u);
    for (std::size_t i = 1; i < saveTimes.size(); ++i) {
        // The small allowance covers the rounding that builds up from adding 1/60 again and again.
        EXPECT_GE(saveTimes[i] - saveTimes[i - 1], 1.0 - 1e-9) << "save " << i;
    }
    s.tick(t + 1.0);
    EXPECT_EQ(SettingsStore(file).getInt("Odometer"), 299);
}

// No save or tick is called, so only the destructor can have written the value.
TEST_F(SettingsStoreTest, PendingChangesAreWrittenWhenTheStoreCloses) {
    {
        SettingsStore s(file);
        s.setString("lang", "de");
    }
    EXPECT_EQ(SettingsStore(file).getString("lang"), "de");
}

// Feeds the store files it has to reject as a whole. Each one is moved aside byte for byte, the
// values come from the backup if there is one and otherwise start empty, and the next save must
// leave the copy alone.
TEST_F(SettingsStoreTest, DamagedFileIsSetAsideAndTheBackupOrDefaultsUsed) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects;
    // Both deep inputs are well-formed, with each bracket closed, so the nesting depth is the only
    // reason to reject them.
    for (int i = 0; i < 100000; ++i) deepObjects += R"({"a":)";
    deepObjects += "1" + std::string(100000, '}');
    // For n = 2 this builds {"int": {"k0": 0,"k1": 1}}. Keys are distinct, so 10001 of them exceed
    // the limit by exactly one.
    auto manyKeys = [](std::size_t n) {
        std::string s = R"({"int": {)";
        for (std::size_t i = 0; i < n; ++i) s += fmt::format(R"({}"k{}": {})", i ? "," : "", i, i);
        return s + "}}";
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Positions are line:column counted from 1. "truncated" is 17 bytes long and is reported at
    // column 18, just past its end. In "deep-top" each level is the five bytes {"a": so 128 levels
    // take 640 bytes and the brace that goes too deep is at column 641.
    const Case cases[] = {
        {"truncated", R"({"int": {"XP": 17)", ":1:18: malformed JSON"},
        {"syntax", "{\n  \"int\": {\"XP\": 1,}\n}", ":2:19: malformed JSON"},
        {"empty", "", ":1:1: malformed JSON"},
        {"nan-literal", R"({"float": {"CarSpeed": NaN}})", ":1:24: malformed JSON"},
        {"latin1", "{\"string\": {\"name\": \"caf\xe9\"}}", "UTF-8"},
        {"not-object", "[1, 2]", "top level"},
        {"section-array", R"({"int": [1, 2]})", "section 'int'"},
        {"newer-format", R"({"format": 2, "int": {"XP": 1}})", "format 2"},
        // A nesting this deep used to overflow the stack of the reader, at every launch.
        {"deep-top", deepObjects, ":1:641: malformed JSON (nested deeper than 128"},
        {"deep-entry", R"({"int": {"XP": 1, "Bad": )" + deep + "}}", "nested deeper than 128"},
        {"deep-unknown-section", "{\n\"colour\": " + deep + "}", ":2:"},
        {"overflow-int", R"({"int": {"XP": 1, "Bad": 1e400}})", "number overflow parsing '1e400'"},
        {"overflow-float", R"({"float": {"Bad": -1e999}})", "overflow"},
        {"overflow-string", R"({"string": {"Bad": 1e400}})", "overflow"},
        {"overflow-unknown", R"({"colour": [1e400]})", "overflow"},
        {"over-4MiB", R"({"int": {"XP": 1}})" + std::string((4 << 20) + 1, ' '), "4194304 bytes"},
        {"over-10000-keys", manyKeys(10001), "more than 10000 keys"},
        {"long-key", R"({"int": {")" + std::string(1025, 'k') + R"(": 1}})", "key of 1025 bytes"},
        {"long-string", R"({"string": {"s": ")" + std::string((64 << 10) + 1, 's') + R"("}})",
         "string of 65537 bytes"},
    };
    for (const Case& c : cases) {
        for (bool withBackup : {false, true}) {
            SCOPED_TRACE(fmt::format("{}{}", c.name, withBackup ? " with a backup" : ""));
            const fs::path f = fileIn(fmt::format("{}-{}", c.name, withBackup));
            // The backup is made by a real save with XP 1700. No damaged input that contains XP
            // uses that number, so reading 1700 proves the value came from the backup and not from
            // the readable part of the damaged file.
            if (withBackup) {
                SettingsStore good(f);
                good.setInt("XP", 1700);
                ASSERT_TRUE(good.saveNow());
            }
            put(f, c.bytes);
            log::clearCaptured();
            SettingsStore s(f);
            EXPECT_EQ(s.keys(),
                      withBackup ? std::vector<std::string>{"XP"} : std::vector<std::string>{});
            EXPECT_EQ(s.getInt("XP"), withBackup ? 1700 : 0);
            EXPECT_TRUE(logged("error", {f.string(), c.reason}));
            // The damaged file is moved, not copied, so until the next save there is no file at
            // this path.
            EXPECT_FALSE(fs::exists(f));
            auto aside = damagedCopies(f);
            ASSERT_EQ(aside.size(), 1u);
            // Compared inside EXPECT_TRUE, so a mismatch does not print two strings that can be
            // megabytes long.
            EXPECT_TRUE(read(aside[0]) == c.bytes);

            s.setInt("XP", 5);
            ASSERT_TRUE(s.saveNow());
            EXPECT_TRUE(read(aside[0]) == c.bytes);
            EXPECT_EQ(SettingsStore(f).getInt("XP"), 5);
        }
    }

    // Damaged twice (likely within the same second): the second copy gets a name of its own.
    const fs::path f = fileIn("twice");
    put(f, "first {");
    // The store is a temporary that opens and closes within this statement, so the first damaged
    // file has been moved away before the next one is written.
    SettingsStore(f).deleteAll();
    put(f, "second {");
    SettingsStore(f).deleteAll();
    std::set<std::string> kept;
    // Collects contents instead of names. If the second copy took the name of the first, only one
    // of the two texts would be left.
    for (const fs::path& p : damagedCopies(f)) kept.insert(read(p));
    EXPECT_EQ(kept, (std::set<std::string>{"first {", "second {"}));
}

// Saves good values, spoils or removes the main file, and expects them back from the backup. A
// missing file gives a warning but leaves nothing to set aside; a broken one is also kept as a
// damaged copy.
TEST_F(SettingsStoreTest, UnusableMainFileFallsBackToTheLastGoodCopy) {
    struct Case {
        const char* name;
        std::optional<std::string> mainBytes;  // nullopt: the file is gone
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"truncated", R"({"format": 1, "int": {"XP": 17)"},
        {"garbage", std::string("\0\x01\xff zzz", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = fileIn(c.name);
        {
            SettingsStore s(f);
            s.setInt("XP", 1700);
            s.setString("lang", "zh");
            ASSERT_TRUE(s.saveNow());
        }
        if (c.mainBytes) {
            put(f, *c.mainBytes);
        } else {
            fs::remove(f);
        }

        SettingsStore s(f);
        EXPECT_EQ(s.getInt("XP"), 1700);
        EXPECT_EQ(s.getString("lang"), "zh");
        // The log is not cleared between cases. The path contains the case name, so a line from an
        // earlier case cannot match.
        EXPECT_TRUE(logged("warning", {bakOf(f).string()}));
        auto aside = damagedCopies(f);
        if (c.mainBytes) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(read(aside[0]), *c.mainBytes);
        } else {
            EXPECT_TRUE(aside.empty());
        }
        // The main file is put back at the next save.
        EXPECT_TRUE(s.dirty());
        ASSERT_TRUE(s.save());
        EXPECT_EQ(SettingsStore(f).getInt("XP"), 1700);
        // `aside` was taken before the save. An equal count shows that the restored file loads
        // without being set aside again.
        EXPECT_EQ(damagedCopies(f).size(), aside.size());
    }
}

// One bad entry costs only itself. The three good keys around it must survive, the original is
// copied aside because the next save will drop the bad entry, and the file written afterwards must
// load without complaint.
TEST_F(SettingsStoreTest, BadEntriesAreDroppedAndTheOriginalIsKept) {
    struct Case {
        const char* name;
        const char* intExtra;
        const char* floatExtra;
        const char* stringExtra;
        const char* topExtra;
        const char* key;
        std::optional<Value> expected;  // what the key reads as afterwards
        const char* level;
        const char* reason;
    };
    // Values are refused, not bent to fit: 4294967296 cut to 32 bits would read as 0. Where a key
    // occurs twice in one section the later value wins, so "Dup" reads 2. Where two sections share
    // a key the one already read wins, so "Keep" stays the int 7. An unknown section is only a
    // warning.
    const Case cases[] = {
        {"int-2^32", R"(, "Bad": 4294967296)", "", "", "", "Bad", {}, "error", "4294967296"},
        {"int-below-min", R"(, "Bad": -2147483649)", "", "", "", "Bad", {}, "error", "32 bits"},
        {"int-fraction", R"(, "Bad": 2.5)", "", "", "", "Bad", {}, "error", "whole number"},
        {"int-string", R"(, "Bad": "12")", "", "", "", "Bad", {}, "error", "not a number"},
        {"float-1e39", "", R"(, "Bad": -1e39)", "", "", "Bad", {}, "error", "range"},
        {"float-string", "", R"(, "Bad": "fast")", "", "", "Bad", {}, "error", "not a number"},
        {"float-bool", "", R"(, "Bad": true)", "", "", "Bad", {}, "error", "not a number"},
        {"string-number", "", "", R"(, "Bad": 42)", "", "Bad", {}, "error", "not a string"},
        {"string-null", "", "", R"(, "Bad": null)", "", "Bad", {}, "error", "not a string"},
        {"int-object",
         R"(, "Bad": {"a": [1, {"b": 2}]}, "After": 3)",
         "",
         "",
         "",
         "Bad",
         {},
         "error",
         "not a number"},
        {"string-array", "", "", R"(, "Bad": ["x"])", "", "Bad", {}, "error", "not a string"},
        {"clash", "", "", R"(, "Keep": "seven")", "", "Keep", Value(int32_t{7}), "error",
         "already an int"},
        {"duplicate", R"(, "Dup": 1, "Dup": 2)", "", "", "", "Dup", Value(int32_t{2}), "error",
         "more than once"},
        {"unknown-section",
         "",
         "",
         "",
         R"(, "colour": {"bus": "red"})",
         "bus",
         {},
         "warning",
         "colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = fileIn(c.name);
        // Doubled braces stand for one brace in the output, and each extra starts with its own
        // comma. "int-fraction" gives {"format": 1, "int": {"Keep": 7, "Bad": 2.5}, "float":
        // {"KeepF": 0.5}, "string": {"KeepS": "x"}}.
        const std::string original =
            fmt::format(R"({{"format": 1, "int": {{"Keep": 7{}}}, "float": {{"KeepF": 0.5{}}},)"
                        R"( "string": {{"KeepS": "x"{}}}{}}})",
                        c.intExtra, c.floatExtra, c.stringExtra, c.topExtra);
        put(f, original);
        log::clearCaptured();
        {
            SettingsStore s(f);
            EXPECT_EQ(s.getInt("Keep"), 7);
            EXPECT_EQ(s.getFloat("KeepF"), 0.5f);
            EXPECT_EQ(s.getString("KeepS"), "x");
            EXPECT_EQ(s.get(c.key), c.expected);
            EXPECT_TRUE(logged(c.level, {f.string(), c.reason}));
            // Copied, not moved: the file still loads as it is until the next save.
            EXPECT_EQ(read(f), original);
            auto aside = damagedCopies(f);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(read(aside[0]), original);
            // Rewritten soon, so the next launch does not copy it aside all over again.
            EXPECT_TRUE(s.dirty());
        }
        // The store above was dirty when its scope ended, so closing it rewrote the file without
        // the bad entry. From here on the log holds only what loading that new file reports, which
        // must be nothing.
        log::clearCaptured();
        SettingsStore again(f);
        EXPECT_EQ(again.getInt("Keep"), 7);
        EXPECT_EQ(again.get(c.key), c.expected);
        EXPECT_EQ(damagedCopies(f).size(), 1u);
        EXPECT_EQ(loggedCount("error", "") + loggedCount("warning", ""), 0);
    }
}

// Text that is not UTF-8 is changed on the way in, before it is stored, so memory and file hold
// the same string. Refusing it would lose the value, and writing it raw would make the file
// unreadable at the next launch.
TEST_F(SettingsStoreTest, InvalidUtf8IsRepairedAndStillSaves) {
    struct Case {
        std::string in;
        std::string stored;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // A broken sequence that starts correctly is replaced as one unit, so e2 82 gives one
    // replacement character. Bytes that cannot begin or continue a valid sequence are replaced one
    // by one, so c0 af gives two and ed a0 80 gives three.
    const Case cases[] = {
        {"caf\xe9", "caf" + r},
        {"\xc0\xaf", r + r},                             // overlong '/'
        {"\xed\xa0\x80", r + r + r},                     // a UTF-16 surrogate
        {"\xe2\x82", r},                                 // cut short at the end
        {"\xe2\x82x", r + "x"},                          // cut short mid-string
        {"\xf4\x90\x80\x80", r + r + r + r},             // above U+10FFFF
        {"\xf0\x9f\x9a\x8c ok", "\xf0\x9f\x9a\x8c ok"},  // valid: untouched
    };
    {
        SettingsStore s(file);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(i);
            log::clearCaptured();
            s.setString(fmt::format("k{}", i), cases[i].in);
            EXPECT_EQ(s.getString(fmt::format("k{}", i)), cases[i].stored);
            // One warning per repaired string, however many bytes were replaced, and none for a
            // valid one.
            EXPECT_EQ(loggedCount("warning", "UTF-8"), cases[i].in == cases[i].stored ? 0 : 1);
        }
        // A bad key is repaired too, and the same bad bytes still find it.
        s.setInt("bad\xffkey", 3);
        EXPECT_EQ(s.getInt("bad\xffkey"), 3);
        EXPECT_TRUE(s.hasKey("bad\xffkey"));
        ASSERT_TRUE(s.saveNow());
    }
    SettingsStore s(file);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(s.getString(fmt::format("k{}", i)), cases[i].stored) << i;
    }
    EXPECT_EQ(s.getInt("bad\xffkey"), 3);
    // The key is stored in its repaired form. Lookups repair their argument the same way, so both
    // spellings reach the same entry.
    EXPECT_EQ(s.getInt("bad" + r + "key"), 3);
}

// Rebuilds by hand what a killed save can leave: half a temp file, with the main file intact or
// cut to a third. Opening the store has to delete the temp file and must not take values from it.
TEST_F(SettingsStoreTest, InterruptedSaveLosesNothing) {
    struct Case {
        const char* name;
        const char* leftover;  // suffix of a temp file a killed save left behind
        bool truncateMain;
    };
    const Case cases[] = {
        {"temp-only", ".tmp-99999", false},
        {"bak-temp", ".bak.tmp-99999", false},
        {"temp-and-truncated-main", ".tmp-99999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = fileIn(c.name);
        std::string saved;
        {
            SettingsStore s(f);
            s.setInt("XP", 1700);
            s.setString("lang", "zh");
            ASSERT_TRUE(s.saveNow());
            saved = read(f);
        }
        put(f.string() + c.leftover, saved.substr(0, saved.size() / 2));
        if (c.truncateMain) put(f, saved.substr(0, saved.size() / 3));

        // This store opens with no other holding the file, so it may treat the temp file as a
        // leftover. While another store has the file open, the same kind of name could be a save
        // in progress.
        SettingsStore s(f);
        EXPECT_EQ(s.getInt("XP"), 1700);
        EXPECT_EQ(s.getString("lang"), "zh");
        EXPECT_FALSE(fs::exists(f.string() + c.leftover));
        EXPECT_EQ(damagedCopies(f).size(), c.truncateMain ? 1u : 0u);
    }
}

// The real thing: a process killed at random moments while saving back to back. Whatever the
// moment, the file on disk is one complete save, never older than the last one that finished.
TEST_F(SettingsStoreTest, KilledWhileSavingLeavesAFinishedSave) {
    constexpr int kKeys = 30;
    std::mt19937 rng(42);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const fs::path f = fileIn(fmt::format("kill{}", round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The child saves in a loop until it is killed and does not return into the test
        // framework. All thirty keys and "gen" carry the same number, so a file mixed from two
        // saves would show as unequal values.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SettingsStore s(f);
            for (int32_t gen = 1;; ++gen) {
                for (int k = 0; k < kKeys; ++k) s.setInt(fmt::format("key{}", k), gen);
                s.setString("gen", std::to_string(gen));
                // The number goes into the pipe only after saveNow has succeeded, so each number
                // the parent reads stands for a finished save.
                if (s.saveNow() && ::write(fds[1], &gen, sizeof gen) != sizeof gen) ::_exit(1);
            }
        }
        ::close(fds[1]);
        int32_t finished = 0;
        // Waits for one, two or three finished saves depending on the round, then for up to 4 ms
        // more, so the kill lands at varying points of a later save.
        for (int i = 0; i < 1 + round % 3; ++i) {
            if (::read(fds[0], &finished, sizeof finished) != sizeof finished) break;
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(rng));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Empties the pipe to learn the last finished save. The loop ends only because the child
        // is dead and the parent has closed its own write end; with a write end still open, read
        // would wait forever.
        for (int32_t g; ::read(fds[0], &g, sizeof g) == sizeof g;) finished = g;
        ::close(fds[0]);
        ASSERT_GT(finished, 0) << "the saving process died on its own";

        SettingsStore s(f);
        const int32_t onDisk = s.getInt("key0");
        // One more than `finished` is allowed because the kill can fall after a save is complete
        // but before its number is written to the pipe.
        EXPECT_TRUE(onDisk == finished || onDisk == finished + 1) << onDisk << " vs " << finished;
        for (int k = 0; k < kKeys; ++k) EXPECT_EQ(s.getInt(fmt::format("key{}", k)), onDisk);
        EXPECT_EQ(s.getString("gen"), std::to_string(onDisk));
        EXPECT_TRUE(damagedCopies(f).empty());
        // The store opened above has already cleaned up, so temp files of the killed process must
        // be gone.
        EXPECT_TRUE(siblings(f, ".tmp-").empty());
        EXPECT_TRUE(siblings(f, ".bak.tmp-").empty());
    }
}

// A failed save must leave the change pending, so that it is written once the cause is gone.
// Retries are limited as well, or each frame would log the same error.
TEST_F(SettingsStoreTest, FailedSaveReportsFalseKeepsChangesAndRetriesOncePerSecond) {
    // A regular file where the folder should be makes every save fail, even for root.
    const fs::path blocker = root / "blocker";
    put(blocker, "not a folder");
    SettingsStore s(blocker / "prefs.json");
    s.setInt("XP", 5);
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(s.dirty());
    // Only saves that succeed are counted.
    EXPECT_EQ(s.saveCount(), 0);
    EXPECT_TRUE(logged("error", {(blocker / "prefs.json").string()}));

    log::clearCaptured();
    // 31 ticks cover 0 to 3.0 seconds. Retrying on each would log 31 errors; one attempt per
    // second gives two or three, depending on where the first second starts.
    for (int i = 0; i <= 30; ++i) s.tick(i * 0.1);
    EXPECT_LE(loggedCount("error", "saving"), 3);
    EXPECT_GE(loggedCount("error", "saving"), 2);

    fs::remove(blocker);
    // At least 1.5 seconds after the last possible attempt, so the retry is due. The blocker is
    // gone and the store has to create the folder itself.
    s.tick(4.5);
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(SettingsStore(blocker / "prefs.json").getInt("XP"), 5);
}

// Limits are checked when a value is set, so the store does not save a file it would reject as too
// large at the next launch. A refused write must change nothing, not even the dirty flag.
TEST_F(SettingsStoreTest, WritesOverTheLimitsAreRefusedAndChangeNothing) {
    SettingsStore s(file);
    s.setString("lang", "zh");
    // Far more than the game stores: exactly as many keys as the store takes.
    for (int i = 0; i < 9999; ++i) ASSERT_TRUE(s.setInt(fmt::format("k{}", i), i));
    ASSERT_EQ(s.keys().size(), SettingsStore::kMaxKeys);
    ASSERT_TRUE(s.saveNow());
    const std::string saved = read(file);

    const std::string longKey(SettingsStore::kMaxKeyBytes + 1, 'k');
    const std::string longValue(SettingsStore::kMaxStringBytes + 1, 'v');
    // Each byte that is not UTF-8 becomes three: fine going in, over the limit once repaired.
    const std::string inflating(SettingsStore::kMaxStringBytes / 2, '\xff');
    struct Case {
        const char* name;
        std::function<bool(SettingsStore&)> write;
        const char* reason;
    };
    const Case cases[] = {
        {"long-key-int", [&](SettingsStore& st) { return st.setInt(longKey, 1); }, "1025 bytes"},
        {"long-key-float", [&](SettingsStore& st) { return st.setFloat(longKey, 1); }, "key"},
        {"long-string", [&](SettingsStore& st) { return st.setString("lang", longValue); },
         "65537 bytes"},
        {"inflated-string", [&](SettingsStore& st) { return st.setString("lang", inflating); },
         "over the limit"},
        {"one-key-too-many", [](SettingsStore& st) { return st.setInt("k9999", 1); }, "10000 keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log::clearCaptured();
        EXPECT_FALSE(c.write(s));
        EXPECT_TRUE(logged("error", {"refused", c.reason}));
        EXPECT_EQ(s.getString("lang"), "zh");
        EXPECT_FALSE(s.hasKey(longKey));
        EXPECT_FALSE(s.hasKey("k9999"));
        EXPECT_EQ(s.keys().size(), SettingsStore::kMaxKeys);
        EXPECT_FALSE(s.dirty());
    }
    EXPECT_TRUE(s.save());
    // save() returned true because there was nothing to write, and the file still has its earlier
    // bytes.
    EXPECT_EQ(read(file), saved);

    // At the key limit, keys that are already there can still change; strings up to the limit
    // fit, until the file as a whole would pass its own limit.
    EXPECT_TRUE(s.setInt("k0", -5));
    EXPECT_TRUE(s.setString("lang", std::string(SettingsStore::kMaxStringBytes, 'v')));
    int stored = 0;
    // Starts at k1 so that k0 keeps -5 for the check after reloading. Each key already exists as
    // an int and changes type, so the key count stays at 10000. substr(1) cuts the value to
    // exactly 65536 bytes.
    for (int i = 1; i < 200 && s.setString(fmt::format("k{}", i), longValue.substr(1)); ++i) {
        ++stored;
    }
    EXPECT_GT(stored, 50);
    // 4 MiB has room for 64 such strings. "lang" takes one of them, and the other entries and the
    // JSON around them need space too, so fewer than 64 can be added.
    EXPECT_LT(stored, 64);
    EXPECT_TRUE(logged("error", {"refused", "grow over 4194304 bytes"}));
    ASSERT_TRUE(s.saveNow());
    EXPECT_LE(fs::file_size(file), SettingsStore::kMaxFileBytes);
    log::clearCaptured();
    SettingsStore again(file);
    // The store's own largest file must pass its own limits when it is read back.
    EXPECT_EQ(again.keys().size(), 10000u);
    EXPECT_EQ(again.getInt("k0"), -5);
    EXPECT_EQ(loggedCount("error", ""), 0);
}

// If the path leads to something other than a regular file, the store must not read, replace or
// rename it. It works from memory only: values can be set and read, and save() returns true
// without writing.
TEST_F(SettingsStoreTest, PathsThatAreNotRegularFilesAreLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* kind;
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = fileIn(c.name);
        fs::create_directories(f.parent_path());
        c.make(f);
        // A FIFO used to block the start for good; a child with an alarm turns that into a
        // failure instead of a hung suite.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(30);
            { SettingsStore probe(f); }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the store blocked";

        log::clearCaptured();
        // symlink_status looks at the link itself. For "device" this checks that the link is still
        // there; following it would only describe /dev/null.
        const auto before = fs::symlink_status(f).type();
        {
            SettingsStore s(f);
            EXPECT_TRUE(s.memoryOnly());
            EXPECT_TRUE(logged("error", {f.string(), c.kind, "memory only"}));
            s.setInt("XP", 5);
            EXPECT_EQ(s.getInt("XP"), 5);
            EXPECT_TRUE(s.save());
            EXPECT_EQ(s.saveCount(), 0);
        }
        EXPECT_EQ(fs::symlink_status(f).type(), before);
        // The one entry is the object itself, so the store left no temp file, backup or damaged
        // copy beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(f.parent_path()), fs::directory_iterator()),
                  1);
    }

    // A backup that is no file of ours is not read or replaced; the settings file still saves.
    const fs::path f = fileIn("bak-fifo");
    fs::create_directories(f.parent_path());
    // The main file does not exist, so the store looks for the backup and finds a FIFO there.
    ASSERT_EQ(::mkfifo(bakOf(f).c_str(), 0600), 0);
    {
        SettingsStore s(f);
        EXPECT_FALSE(s.memoryOnly());
        EXPECT_TRUE(logged("error", {bakOf(f).string(), "a FIFO"}));
        s.setInt("XP", 5);
        EXPECT_TRUE(s.save());
    }
    EXPECT_EQ(fs::status(bakOf(f)).type(), fs::file_type::fifo);
    EXPECT_EQ(SettingsStore(f).getInt("XP"), 5);
}

// Saving by renaming a new file over the path would replace the link with a plain file and leave
// the target old. The store has to resolve the link first and write beside the target.
TEST_F(SettingsStoreTest, SymlinkedFileIsWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        bool relative;
        bool targetExists;
        const char* targetBytes;  // what the target holds before the launch
    };
    const Case cases[] = {
        {"relative", true, true, R"({"int": {"XP": 1700}})"},
        {"absolute", false, true, R"({"int": {"XP": 1700}})"},
        {"dangling", true, false, ""},
        {"damaged-target", true, true, R"({"int": {"XP": 17)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = fileIn(c.name);
        const fs::path target = root / c.name / "synced" / "settings.json";
        fs::create_directories(f.parent_path());
        fs::create_directories(target.parent_path());
        if (c.targetExists) put(target, c.targetBytes);
        // A relative link is resolved from the folder that holds it: from busline,
        // ../synced/settings.json leads to the synced folder next to it.
        fs::create_symlink(c.relative ? fs::path("../synced/settings.json") : target, f);
        {
            SettingsStore s(f);
            // Only the intact contents end in two closing braces. The dangling and the damaged
            // case have no backup either, so XP starts at 0.
            const bool good = c.targetExists && std::string_view(c.targetBytes).ends_with("}}");
            EXPECT_EQ(s.getInt("XP"), good ? 1700 : 0);
            s.setInt("XP", 5);
            ASSERT_TRUE(s.saveNow());
        }
        EXPECT_TRUE(fs::is_symlink(f));
        EXPECT_EQ(fs::read_symlink(f), c.relative ? fs::path("../synced/settings.json") : target);
        EXPECT_EQ(SettingsStore(target).getInt("XP"), 5);
        EXPECT_EQ(SettingsStore(f).getInt("XP"), 5);
        EXPECT_TRUE(siblings(target, ".tmp-").empty());
        // A damaged target is kept beside itself, where the player keeps it.
        EXPECT_EQ(damagedCopies(target).size(),
                  c.targetBytes == std::string_view(R"({"int": {"XP": 17)") ? 1u : 0u);
        EXPECT_TRUE(damagedCopies(f).empty() || f.parent_path() == target.parent_path());
    }
}

// The settings file and its backup can fail separately. When only the backup fails, the save
// counts as done but the backup stays owed, and is tried again even though no value has changed.
TEST_F(SettingsStoreTest, FailedBackupIsRetriedAtTheNextSave) {
    SettingsStore s(file);
    s.setInt("XP", 1);
    ASSERT_TRUE(s.saveNow());
    // A folder where the backup's temp file goes makes only the backup fail, even for root.
    const fs::path blocker = bakOf(file).string() + ".tmp-" + std::to_string(::getpid());
    fs::create_directory(blocker);
    s.setInt("XP", 2);
    // Gives the store time 0 to measure from: the retry is not yet due at 0.5 and happens at 1.0.
    s.tick(0);
    EXPECT_TRUE(s.save());
    EXPECT_TRUE(logged("error", {"backup"}));
    EXPECT_EQ(SettingsStore(file).getInt("XP"), 2);
    EXPECT_EQ(SettingsStore(bakOf(file)).getInt("XP"), 1);

    fs::remove(blocker);
    // Nothing changed since, yet the backup is written within a second.
    s.tick(0.5);
    EXPECT_EQ(SettingsStore(bakOf(file)).getInt("XP"), 1);
    s.tick(1.0);
    EXPECT_EQ(SettingsStore(bakOf(file)).getInt("XP"), 2);
    const int saves = s.saveCount();
    // With the backup written nothing is owed any more, so neither a tick nor save() writes again.
    s.tick(3.0);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.saveCount(), saves);

    // The same at a natural save point.
    fs::create_directory(blocker);
    s.setInt("XP", 3);
    EXPECT_TRUE(s.save());
    fs::remove(blocker);
    // An explicit save() does not wait for the second to pass. It makes up for the missing backup
    // at once.
    EXPECT_TRUE(s.save());
    EXPECT_EQ(SettingsStore(bakOf(file)).getInt("XP"), 3);
}

// A minute of driving at 60 frames a second, the speed written every frame.
TEST_F(SettingsStoreTest, VolatileWritesAloneNeverSave) {
    // A volatile key still marks the store as changed, but a change to it does not make tick()
    // save. It is written along with the next save that happens for another reason.
    SettingsStore s(file);
    s.setVolatile("CarSpeed");
    s.setInt("XP", 100);
    ASSERT_TRUE(s.save());
    const int saves = s.saveCount();
    double t = 0;
    // Leaves t at 60.0. The last frame is 3599, and 3599 % 97 is 10, so the final speed is 50.
    for (int frame = 0; frame < 3600; ++frame, t = frame / 60.0) {
        const float speed = 40.0f + static_cast<float>(frame % 97);
        ASSERT_TRUE(s.setFloat("CarSpeed", speed));
        EXPECT_EQ(s.getFloat("CarSpeed"), speed);  // every reader sees this frame's speed
        s.tick(t);
    }
    EXPECT_EQ(s.saveCount(), saves);
    EXPECT_TRUE(s.dirty());

    // A durable change still goes out within the second, the latest speed with it.
    s.setInt("XP", 150);
    s.tick(t);
    EXPECT_EQ(s.saveCount(), saves + 1);
    s.setInt("XP", 200);
    // Ticks for just under a second after the last save, in which the new XP has to wait. The tick
    // at t + 1.0 then writes it.
    for (double u = t + 1.0 / 60; u < t + 0.99; u += 1.0 / 60) s.tick(u);
    EXPECT_EQ(s.saveCount(), saves + 1);
    s.tick(t + 1.0);
    EXPECT_EQ(s.saveCount(), saves + 2);
    SettingsStore onDisk(file);
    EXPECT_EQ(onDisk.getInt("XP"), 200);
    EXPECT_EQ(onDisk.getFloat("CarSpeed"), 40.0f + static_cast<float>(3599 % 97));

    // At a natural save point (scene change, pause, quit) the speed is written too.
    ASSERT_TRUE(s.setFloat("CarSpeed", 3.5f));
    s.tick(t + 5.0);
    EXPECT_EQ(s.saveCount(), saves + 2);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(SettingsStore(file).getFloat("CarSpeed"), 3.5f);
    // Deleting a volatile key is treated like writing one: the store is dirty, but five more
    // seconds of ticks do not save it.
    s.deleteKey("CarSpeed");
    s.tick(t + 10.0);
    EXPECT_EQ(s.saveCount(), saves + 3);
    EXPECT_TRUE(s.dirty());
}

// Copy A plays; copy B is started on the same settings while A runs, idles in the menu, toggles
// the music and quits. B used to save the values it read at its start over A's finished level,
// and to delete A's save in progress as a leftover.
TEST_F(SettingsStoreTest, ASecondCopyOnTheSameFileWritesNothingAndDeletesNothing) {
    const fs::path link = root / "link.json";
    std::string saved;
    {
        SettingsStore a(file);
        a.setInt("Music", 1);
        a.setInt("XP", 0);
        ASSERT_TRUE(a.saveNow());
        fs::create_symlink(file, link);
        // What A's save in flight looks like to a copy that starts at that moment.
        const fs::path inFlight = file.string() + ".tmp-424242";
        put(inFlight, "half a save");
        // The second round reaches the same file through a link, so the holder has to be found by
        // the real file and not by the path given.
        for (const fs::path& path : {file, link}) {
            SCOPED_TRACE(path.string());
            log::clearCaptured();
            SettingsStore b(path);
            EXPECT_TRUE(b.heldElsewhere());
            // Both stores live in this process, so the holder's process id is the test's own.
            EXPECT_EQ(b.holderPid(), ::getpid());
            EXPECT_TRUE(b.memoryOnly());
            EXPECT_TRUE(logged(
                "warning", {path.string(), "another copy", fmt::format("process {}", ::getpid())}));
            EXPECT_EQ(b.getInt("Music", -1), 1);   // it reads what A saved
            a.setInt("XP", a.getInt("XP") + 100);  // A completes a level
            ASSERT_TRUE(a.saveNow());
            // `b` closes at the end of each round with this change unsaved. If closing wrote it,
            // the next round would read Music as 0 and its check for 1 would fail.
            b.setInt("Music", 0);
            EXPECT_TRUE(b.save());
            EXPECT_EQ(b.saveCount(), 0);
        }
        EXPECT_EQ(read(inFlight), "half a save");
        fs::remove(inFlight);
        saved = read(file);
    }
    EXPECT_EQ(read(file), saved);
    // Once A has closed, the next copy takes the file over.
    SettingsStore next(file);
    EXPECT_FALSE(next.heldElsewhere());
    EXPECT_FALSE(next.memoryOnly());
    // Two rounds of 100 each, both saved by `a` while a `b` was open.
    EXPECT_EQ(next.getInt("XP"), 200);
    EXPECT_EQ(next.getInt("Music"), 1);
}

// Runs `body` in a child process that has dropped root's privileges (as "nobody"), since root
// may read and list anything; returns its exit status, or -1 when it died otherwise.
int asNobody(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The order matters: groups have to be dropped while the process is still root, because
        // setuid takes away the right to change them. If any step fails, status 99 stops the body
        // from running with root's rights.
        log::setEcho(false);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file the game may not read says nothing about what it holds: it used to be renamed aside as
// damaged and defaults written in its place.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsLeftAsItIs) {
    // mkdtemp creates the folder with mode 0700. Without this the child could not even reach the
    // file, and the test would see an error of another kind.
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    const std::string good = R"({"format": 1, "int": {"XP": 1700}})";
    struct Case {
        const char* name;
        bool withBackup;
    };
    for (const Case c : {Case{"alone", false}, Case{"with-backup", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path f = fileIn(fmt::format("denied-{}", c.name));
        put(f, good);
        if (c.withBackup) put(bakOf(f), R"({"int": {"XP": 900}})");
        // The child may write in both folders, so it could rename or replace the file. That the
        // file is still there afterwards is the store's doing and not the folder's.
        for (const fs::path& dir : {f.parent_path().parent_path(), f.parent_path()}) {
            ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        }
        // Root's file, private: permission denied for everyone else.
        ASSERT_EQ(::chmod(f.c_str(), ::geteuid() == 0 ? 0600 : 0000), 0);
        // Expectations that fail in a child do not reach the parent's test result, so each check
        // has its own exit status from 1 to 4.
        const int status = asNobody([&] {
            log::clearCaptured();
            SettingsStore s(f);
            if (!s.memoryOnly()) return 1;
            if (!logged("error", {f.string(), "cannot read", "Permission denied"})) return 2;
            // The backup is readable and supplies 900. Without one the value is the default 0, and
            // in both cases nothing may be saved over the unread file.
            if (s.getInt("XP") != (c.withBackup ? 900 : 0)) return 3;
            s.setInt("XP", 5);
            return s.save() && s.saveCount() == 0 ? 0 : 4;
        });
        EXPECT_EQ(status, 0);
        ::chmod(f.c_str(), 0600);
        EXPECT_EQ(read(f), good);
        EXPECT_TRUE(damagedCopies(f).empty());
    }

    // An I/O error: the kernel answers every read of this file with EIO.
    const fs::path link = fileIn("eio");
    fs::create_directories(link.parent_path());
    fs::create_symlink("/proc/self/mem", link);
    log::clearCaptured();
    {
        SettingsStore s(link);
        EXPECT_TRUE(s.memoryOnly());
        EXPECT_TRUE(logged("error", {link.string(), "cannot read", "Input/output error"}));
        s.setInt("XP", 5);
        EXPECT_TRUE(s.save());
    }
    EXPECT_EQ(fs::read_symlink(link), "/proc/self/mem");
    EXPECT_EQ(std::distance(fs::directory_iterator(link.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(SettingsStoreTest, AReadOnlyFileIsReadAndNotReplaced) {
    const std::string original = R"({"format": 1, "int": {"XP": 1700}, "string": {"lang": "zh"}})";
    put(file, original);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    {
        SettingsStore s(file);
        EXPECT_EQ(s.getInt("XP"), 1700);
        // Expected for root as well, although root could write the file, so the file's mode has to
        // count and not just whether a write would succeed.
        EXPECT_TRUE(s.memoryOnly());
        EXPECT_TRUE(logged("warning", {file.string(), "read-only"}));
        s.setInt("XP", 5);
        EXPECT_EQ(s.getInt("XP"), 5);
        EXPECT_TRUE(s.save());
    }
    EXPECT_EQ(read(file), original);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
}

// A folder the player may write but not list (mode 0300): the save is written and renamed into
// place, only the folder cannot be opened to sync. That used to count as a failed save.
TEST_F(SettingsStoreTest, AFolderThatCannotBeListedStillSaves) {
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    // Only the innermost folder gets mode 0300 below. The folder above is opened up so that it
    // cannot cause a failure itself.
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::chmod(file.parent_path().parent_path().c_str(), 0777), 0);
    if (::geteuid() == 0) {
        // Mode 0300 grants rights to the owner alone, so the folder has to belong to the user the
        // child becomes.
        ASSERT_EQ(::chown(file.parent_path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(file.parent_path().c_str(), 0300), 0);
    const int status = asNobody([&] {
        int failures = 0;
        // Two launches in a row: the first must find 0 and save 100, the second must find 100 and
        // save 200. Status 11 or 12 means a wrong value was read, 21 or 22 that an error was
        // logged; otherwise the status is the number of failed saves.
        for (int32_t xp : {100, 200}) {
            log::clearCaptured();
            SettingsStore s(file);
            if (s.getInt("XP") != xp - 100) return 10 + xp / 100;
            s.setInt("XP", xp);
            failures += !s.saveNow();
            if (loggedCount("error", "") != 0) return 20 + xp / 100;
        }
        return failures;
    });
    EXPECT_EQ(status, 0);
    ::chmod(file.parent_path().c_str(), 0700);
    EXPECT_EQ(SettingsStore(file).getInt("XP"), 200);
}

}  // namespace
}  // namespace engine
