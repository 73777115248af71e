// Every file the engine reads as JSON (scenes, templates, materials, the build list) with the
// kinds of damage that used to abort the process or exhaust its stack: each is reported with the
// file and the line, and the running scene (or the start) carries on or stops cleanly.
#include "engine/base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Feeds damaged JSON to a World and looks at what it reports. The fixture writes a small valid
// assets folder, the tests overwrite or remove files in it, ask for a scene or a boot, and run
// frames before looking at the outcome. Damage met while a scene runs is looked for in the
// captured log, damage at the start in bootError(). The log capture and the name given to
// World::setBootEnd outlive a single World, so tests clear or set them again.
constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

// Makes the parent folders first, as a stream does not create them; the cases can then name files
// in folders such as templates/ without further setup.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Joins the captured lines so that one search covers the whole log, whichever line holds the text.
std::string logText() {
    std::string all;
    for (auto& l : log::captured()) all += l + "\n";
    return all;
}

// Correct as JSON text, but past the largest double, which is about 1.8e308. It is pasted in
// without quotes so that it is read as a number.
const std::string kHuge = "1e400";
// Well-formed JSON whose brackets all match; only the depth is at fault. A parser that calls
// itself once per level would go 100000 calls deep.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

class BadFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "busline-bad-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        assets = tmpl;
        write(assets / "build.json", R"({"scenes": ["Start"]})");
        write(assets / "scenes" / "Start.json", R"({"objects": [{"name": "Stop"}]})");
        // The errors are expected here, so they are kept off the terminal, and the capture starts
        // empty so that lines of an earlier test cannot match.
        log::setEcho(false);
        log::clearCaptured();
    }
    void TearDown() override {
        // The echo switch is shared with the other tests of the process, so it is turned on again.
        log::setEcho(true);
        std::filesystem::remove_all(assets);
    }
    std::filesystem::path assets;
};

}  // namespace

TEST_F(BadFiles, ScenesTemplatesAndMaterialsAreReportedWithFileAndLine) {
    struct Case {
        const char* what;
        std::string file;     // under assets/
        std::string content;  // of that file
        std::string scene;    // the scene loaded (it names the file when that is not a scene)
        std::string mentions;
    };
    // A template or material is read only because a scene names it, so those cases need a sound
    // scene that points at "bad".
    const std::string meshScene =
        R"({"objects": [{"name": "Shed", "components": [)"
        R"({"type": "MeshRenderer", "mesh": "box", "materials": ["bad"]}]}]})";
    const Case cases[] = {
        {"huge number in a scene", "scenes/S.json",
         "{\"objects\": [\n {\"name\": \"Shed\", \"position\": [" + kHuge + ", 0, 0]}]}", "",
         "S.json:2:"},
        {"deep scene", "scenes/S.json", kDeep, "", "S.json:1:129"},
        {"huge number in a template", "templates/bad.json",
         "{\"name\": \"T\",\n \"position\": [0, " + kHuge + ", 0]}",
         R"({"objects": [{"name": "Shed", "template": "bad"}]})", "bad.json:2:"},
        {"deep template", "templates/bad.json", kDeep,
         R"({"objects": [{"name": "Shed", "template": "bad"}]})", "bad.json:1:129"},
        {"huge number in a material", "materials/bad.json",
         "{\"kind\": \"lit\",\n \"metallic\": " + kHuge + "}", meshScene, "bad.json:2:"},
        {"deep material", "materials/bad.json", kDeep, meshScene, "bad.json:1:129"},
    };
    // One store serves the worlds of the whole loop; declared before them, it outlives each one
    // that holds its address.
    SettingsStore prefs{std::filesystem::path()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world(WorldOptions{assets, &prefs});
        // Start has to be running before the damage is written, so that the bad file is met in a
        // change of scene and not in the first load.
        ASSERT_TRUE(world.loadSceneNow("Start"));
        write(assets / c.file, c.content);
        if (!c.scene.empty()) write(assets / "scenes" / "S.json", c.scene);
        // Drops the lines from loading Start, so that the searches below see only what loading S
        // logs.
        log::clearCaptured();
        // Unlike loadSceneNow above, the outcome is looked at only after frames have run.
        world.loadScene("S");
        world.frame(kFrame);
        world.frame(kFrame);
        std::string text = logText();
        EXPECT_NE(text.find((assets / c.file).string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.mentions), std::string::npos) << c.mentions << " in\n" << text;
        EXPECT_NE(text.find("malformed JSON"), std::string::npos) << text;
        // Clears the way for the next case, which may damage a different file. When the damaged
        // file is S.json itself, the second remove finds nothing, which is not an error.
        std::filesystem::remove(assets / c.file);
        std::filesystem::remove(assets / "scenes" / "S.json");
    }
}

TEST_F(BadFiles, ABrokenOrMissingBuildListFailsTheBootWithTheFileNamed) {
    struct Case {
        const char* what;
        std::optional<std::string> build;  // nullopt: no build.json at all
        const char* mentions;
    };
    const Case cases[] = {
        {"huge number", "{\"scenes\": [\"Start\"],\n \"x\": " + kHuge + "}", "build.json:2:"},
        {"deep", kDeep, "build.json:1:129"},
        {"not a list", R"({"scenes": "Start"})", "expected {\"scenes\""},
        {"a name that is not a string", R"({"scenes": ["Start", 3]})", "must be strings"},
        {"empty list", R"({"scenes": []})", "lists no scenes"},
        {"missing", std::nullopt, "build.json is missing"},
    };
    SettingsStore prefs{std::filesystem::path()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces or removes build.json as a whole, so nothing carries over from the
        // case before.
        if (c.build) write(assets / "build.json", *c.build);
        else std::filesystem::remove(assets / "build.json");
        log::clearCaptured();
        World world(WorldOptions{assets, &prefs});
        world.boot();
        world.frame(kFrame);
        // Must be an ASSERT, because the next line dereferences the error.
        ASSERT_TRUE(world.bootError().has_value()) << logText();
        EXPECT_NE(world.bootError()->find(c.mentions), std::string::npos) << *world.bootError();
        EXPECT_EQ(world.activeSceneName(), "");
    }
}

TEST_F(BadFiles, ASceneOfTheStartUpChainThatDoesNotLoadFailsTheBoot) {
    // Start hands over to Menu, where the chain ends; a broken Menu leaves nothing to play.
    write(assets / "build.json", R"({"scenes": ["Start", "Menu"]})");
    write(assets / "scenes" / "Menu.json", "{\"objects\": [\n" + kHuge + "]}");
    SettingsStore prefs{std::filesystem::path()};
    // A static setting that reaches beyond this World; it makes Menu the scene that ends the
    // start-up chain.
    World::setBootEnd("Menu");
    World world(WorldOptions{assets, &prefs});
    world.boot();
    world.frame(kFrame);
    EXPECT_EQ(world.activeSceneName(), "Start");
    // Start has loaded but the chain has not ended, so there is no error yet; the next load can
    // still fail the boot.
    EXPECT_FALSE(world.bootError());
    world.loadScene("Menu");
    world.frame(kFrame);
    ASSERT_TRUE(world.bootError());
    EXPECT_NE(world.bootError()->find("'Menu'"), std::string::npos) << *world.bootError();

    // Once the chain has ended, a scene that does not load only keeps the current one running.
    write(assets / "scenes" / "Menu.json", R"({"objects": [{"name": "Play"}]})");
    // A second World boots from the start with the mended Menu, since the first one already
    // carries a boot error.
    World later(WorldOptions{assets, &prefs});
    later.boot();
    later.frame(kFrame);
    later.loadScene("Menu");
    later.frame(kFrame);
    // No file and no build list entry exists for Gone, yet now that Menu has loaded this must
    // leave both bootError() and the active scene as they were.
    later.loadScene("Gone");
    later.frame(kFrame);
    EXPECT_FALSE(later.bootError());
    EXPECT_EQ(later.activeSceneName(), "Menu");
    // Keeps "Menu" from staying the end of the chain for tests that run later in the same process.
    World::setBootEnd("MainMenu");
}
