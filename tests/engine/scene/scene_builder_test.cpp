// Scene files: references resolved after the whole tree exists, templates and their overrides,
// bindings, every kind of bad entry, and the ways a scene is loaded. Fixtures live in
// tests/data/assets/.
#include "engine/registry/binding.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

using namespace engine;

namespace {

// Lamp::onDestroy adds to this from whichever world is running, so it is process-wide state. SetUp
// zeroes it, and a test therefore counts only the lamps destroyed since its own start.
int gLampsDestroyed = 0;

// brightness is registered as a field and Switch as an operation, so scene data can set the one
// and bind to the other. switched is left unregistered: it changes only through Switch, which
// makes it proof that a binding really ran.
struct Lamp : Component {
    float brightness = 1.0f;
    int switched = 0;
    void Switch(int n) { switched += n; }
    void onDestroy() override { ++gLampsDestroyed; }
    static void describe(TypeBuilder<Lamp>& t) {
        t.field("brightness", &Lamp::brightness).op("Switch", &Lamp::Switch);
    }
};
BUSLINE_COMPONENT(Lamp);

// Holds one field of each kind the scene tests rely on: a number, text, an object reference, a
// list of them, a component reference and a binding.
struct Crate : Component {
    int weight = 0;
    std::string label;
    Ref<GameObject> partner;
    std::vector<Ref<GameObject>> stack;
    Ref<Lamp> lamp;
    OpBinding onOpen;
    static void describe(TypeBuilder<Crate>& t) {
        // These strings are the names that scene entries and error messages use. The bad-entry
        // test searches the log for 'weight' and 'partner', so renaming one here also means
        // changing the fixtures and that test.
        t.field("weight", &Crate::weight)
            .field("label", &Crate::label)
            .field("partner", &Crate::partner)
            .field("stack", &Crate::stack)
            .field("lamp", &Crate::lamp)
            .field("onOpen", &Crate::onOpen);
    }
};
BUSLINE_COMPONENT(Crate);

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

class SceneFiles : public ::testing::Test {
  protected:
    // The order matters: the settings store needs the scratch folder's path, and the world is
    // handed a raw pointer to the store.
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and scratch can
        // take the path only after the call has filled in the real name.
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "busline-scenes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        scratch = tmpl;
        prefs = std::make_unique<SettingsStore>(scratch / "prefs.json");
        world = std::make_unique<World>(WorldOptions{kAssets, prefs.get()});
        log::setEcho(false);
        log::clearCaptured();
        gLampsDestroyed = 0;
    }
    // Undoes SetUp backwards. The world goes before the store it was given a pointer to, and the
    // folder goes last because the store's file path lies inside it. It also runs when SetUp fails
    // early, and resetting a null pointer is harmless.
    void TearDown() override {
        world.reset();
        prefs.reset();
        log::setEcho(true);
        std::filesystem::remove_all(scratch);
    }
    // Joins the captured lines into one string, so a test can search for several fragments without
    // caring which line holds each.
    std::string logText() const {
        std::string all;
        for (auto& l : log::captured()) all += l + "\n";
        return all;
    }

    const std::filesystem::path kAssets = std::filesystem::path(BUSLINE_TEST_DATA) / "assets";
    std::filesystem::path scratch;
    std::unique_ptr<SettingsStore> prefs;
    // Declared after prefs so that implicit destruction, which runs in reverse, would also drop
    // the world before the store.
    std::unique_ptr<World> world;
};

}  // namespace

TEST_F(SceneFiles, ReferencesResolveAfterTheWholeTreeExists) {
    ASSERT_TRUE(world->loadSceneNow("Yard")) << logText();
    GameObject* back = world->find("Back");
    GameObject* pole = world->find("Back/Pole");
    ASSERT_TRUE(back && pole);
    auto* front = world->find("Front")->getComponent<Crate>();
    ASSERT_NE(front, nullptr);
    // Front comes first in the file; everything it names is declared after it.
    EXPECT_EQ(front->partner.get(), back);
    // Fatal on mismatch, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(front->stack.size(), 3u);
    EXPECT_EQ(front->stack[0].get(), back);
    EXPECT_EQ(front->stack[1].get(), world->find("StackB/Bottom"));
    EXPECT_EQ(front->stack[2].get(), pole);
    EXPECT_EQ(front->lamp.get(), pole->getComponent<Lamp>());

    // A new Lamp starts with switched at 0 and Switch adds its argument, so 3 afterwards means the
    // binding found Pole's Lamp and passed a total of 3. Running the same call twice would have
    // given 6.
    EXPECT_TRUE(front->onOpen.invoke());
    EXPECT_EQ(pole->getComponent<Lamp>()->switched, 3);
}

TEST_F(SceneFiles, TemplateInstancesKeepTheirOwnIdsAndOverrides) {
    ASSERT_TRUE(world->loadSceneNow("Yard")) << logText();
    struct Case {
        const char* stack;
        bool topActive;
        int weight;
        float brightness;
        float x;
    };
    // Both instances live in one loaded scene, so a value leaking from one to the other fails a
    // row. The expected weight 1 and brightness 0.25 of StackB differ from the C++ defaults of 0
    // and 1.0, so they must come from the loaded data.
    for (const Case& c : {Case{"StackA", true, 7, 0.75f, 1}, Case{"StackB", false, 1, 0.25f, 2}}) {
        SCOPED_TRACE(c.stack);
        GameObject* root = world->find(c.stack);
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->transform().position().x, c.x);
        // StackB's Top is inactive and find() would skip it. The root and Bottom go through
        // find(), which also requires them to be active.
        GameObject* top = world->findIncludingInactive(std::string(c.stack) + "/Top");
        GameObject* bottom = world->find(std::string(c.stack) + "/Bottom");
        ASSERT_TRUE(top && bottom);
        EXPECT_EQ(top->activeInHierarchy(), c.topActive);
        auto* crate = top->getComponent<Crate>();
        EXPECT_EQ(crate->weight, c.weight);
        // "bottom" inside each instance is that instance's own Bottom.
        EXPECT_EQ(crate->partner.get(), bottom);
        EXPECT_FLOAT_EQ(bottom->getComponent<Lamp>()->brightness, c.brightness);
    }
}

TEST_F(SceneFiles, BadEntriesAreReportedAndTheRunningSceneStays) {
    struct Case {
        const char* scene;
        // Each fragment must appear somewhere in the log text; their order is not checked.
        std::vector<const char*> mentions;
    };
    // Each row expects the file name plus what is needed to find the mistake: a line number for
    // malformed JSON, the object and the type, field or template for the others.
    const Case cases[] = {
        {"bad_json", {"bad_json.json:3:", "malformed JSON"}},
        {"bad_component", {"bad_component.json", "'Shed'", "unknown component type 'Nope'"}},
        {"bad_field", {"bad_field.json", "'Shed'", "Crate", "unknown field 'wieght'"}},
        {"bad_type", {"bad_type.json", "'Shed'", "field 'weight'", "expected an integer"}},
        {"bad_dangling",
         {"bad_dangling.json", "'Shed'", "field 'partner'", "dangling reference to id 'ghost'"}},
        {"bad_template", {"bad_template.json", "'Shed'", "template 'nothing'"}},
        {"Missing", {"Missing.json", "cannot read"}},
    };
    ASSERT_TRUE(world->loadSceneNow("Start"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Cleared for each row, so a message from an earlier row cannot satisfy this one.
        log::clearCaptured();
        world->loadScene(c.scene);
        world->frame(kFrame);
        std::string text = logText();
        for (const char* m : c.mentions)
            EXPECT_NE(text.find(m), std::string::npos) << m << " in\n" << text;
        // The rows share one world, so each depends on the previous failure having left Start in
        // place. Shed is looked up among inactive objects too, to catch a half-built scene left
        // hidden.
        EXPECT_EQ(world->activeSceneName(), "Start");
        EXPECT_NE(world->find("Stop"), nullptr);
        EXPECT_EQ(world->findIncludingInactive("Shed"), nullptr);
    }
}

TEST_F(SceneFiles, SceneNamesNeverReachOutsideTheAssetsFolder) {
    // Each names a real scene file, by a way round the scenes folder.
    const std::pair<std::string, const char*> names[] = {
        {(kAssets / "scenes" / "Depot").string(), "it is an absolute path"},
        {"../scenes/Depot", "it holds \"..\""},
        {"..\\scenes\\Depot", "it holds a backslash"},
        {std::string("Depot\0", 6), "it holds a NUL character"},
    };
    ASSERT_TRUE(world->loadSceneNow("Start"));
    for (const auto& [name, why] : names) {
        SCOPED_TRACE(name);
        log::clearCaptured();
        world->loadScene(name);
        world->frame(kFrame);
        std::shared_ptr<SceneLoad> async = world->loadSceneAsync(name);
        world->frame(kFrame);
        world->frame(kFrame);
        // A refused background load must end as failed; otherwise a caller polling isDone() would
        // wait forever.
        EXPECT_TRUE(async->isDone() && async->failed());
        EXPECT_EQ(world->activeSceneName(), "Start");
        // Gate belongs to Depot, so finding it would mean that the name had reached the file.
        EXPECT_EQ(world->find("Gate"), nullptr);
        std::string text = logText();
        EXPECT_NE(text.find(std::string("not loaded: ") + why), std::string::npos) << text;
    }
}

TEST_F(SceneFiles, LoadsByNameAndIndexAtTheEndOfTheFrame) {
    ASSERT_TRUE(world->loadSceneNow("Start"));
    // Index 1 is therefore Depot, and index 2, used at the end of this test, is the first one out
    // of range.
    ASSERT_EQ(world->buildList(), (std::vector<std::string>{"Start", "Depot"}));

    world->loadScene(1);
    EXPECT_EQ(world->activeSceneName(), "Start");  // nothing happens before the frame ends
    EXPECT_NE(world->find("Stop"), nullptr);
    world->frame(kFrame);
    EXPECT_EQ(world->activeSceneName(), "Depot");
    EXPECT_NE(world->find("Gate"), nullptr);
    EXPECT_EQ(world->find("Stop"), nullptr);

    world->loadScene("Start");
    world->frame(kFrame);
    EXPECT_EQ(world->activeSceneName(), "Start");
    EXPECT_EQ(world->find("Gate"), nullptr);

    log::clearCaptured();
    world->loadScene(2);
    world->frame(kFrame);
    EXPECT_EQ(world->activeSceneName(), "Start");
    EXPECT_NE(logText().find("no scene at build index 2"), std::string::npos);
}

TEST_F(SceneFiles, BackgroundLoadWaitsForActivation) {
    ASSERT_TRUE(world->loadSceneNow("Start"));
    auto load = world->loadSceneAsync("Depot");
    // Set before any frame runs, because activation happens inside frame() and the loop below
    // could otherwise complete the load.
    load->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) world->frame(kFrame);
    EXPECT_LT(load->progress(), 1.0f);
    EXPECT_GT(load->progress(), 0.0f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world->activeSceneName(), "Start");
    EXPECT_EQ(world->find("Gate"), nullptr);  // prepared, not shown

    // The scene is already prepared by now, so a single frame must be enough to swap it in.
    load->allowSceneActivation = true;
    world->frame(kFrame);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world->activeSceneName(), "Depot");
    EXPECT_NE(world->find("Gate"), nullptr);
    EXPECT_EQ(world->find("Stop"), nullptr);
}

TEST_F(SceneFiles, PersistentObjectsSurviveALoad) {
    ASSERT_TRUE(world->loadSceneNow("Start"));
    GameObject* kept = world->createObject("Radio");
    kept->addComponent<Lamp>();
    world->dontDestroyOnLoad(kept);
    world->createObject("Litter")->addComponent<Lamp>();

    world->loadScene("Depot");
    world->frame(kFrame);
    ASSERT_EQ(world->activeSceneName(), "Depot");
    // Compares pointers: the very same object has to survive, not a copy with the same name.
    EXPECT_EQ(world->find("Radio"), kept);
    EXPECT_NE(world->find("Terminal/Board"), nullptr);  // "persistent" in the scene file
    EXPECT_EQ(world->find("Litter"), nullptr);
    EXPECT_EQ(world->find("Stop"), nullptr);
    EXPECT_EQ(gLampsDestroyed, 1);  // Litter's, not Radio's
}
