// Required references: declared once in describe, reported by the engine alone, once per
// component, at the point the declaration names, in one wording and at the declared level.
#include "engine/registry/required.h"
#include "engine/base/log.h"
#include "engine/registry/registry.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// These tests make the engine report unset required references and compare the captured log with
// the exact lines expected. Crane declares references with differing check points, levels and
// wordings. The fixture creates it inactive so a test can set its fields; activating it then runs
// the awake check, and the frames that follow run start, the default check and the updates.
// craneLines picks one crane's lines out of the log in order, so most tests verify sequence as
// well as content. The last test needs no world: it fills a Registry by hand and looks at what
// finalize keeps.
struct Crane : Component {
    Ref<GameObject> hook;
    Ref<GameObject> cab;
    Ref<GameObject> counterweight;
    Ref<GameObject> mastLight;
    // Starts with one unset entry, so an unwired crane is reported for "cables entry 0" and not
    // for an empty list.
    std::vector<Ref<GameObject>> cables{Ref<GameObject>()};
    Ref<GameObject> spare;  // not required: never reported
    // When a test sets this, start copies it into cab; null leaves cab as it was.
    GameObject* cabToFill = nullptr;
    // Counts the updates that got past the mastLight check.
    int litFrames = 0;

    // The default check comes after start, so a reference filled here counts as set.
    void start() override {
        if (cabToFill) cab = cabToFill;
    }
    // mastLight is declared for CheckAt::Use, so its report comes from this call. It is made on
    // every frame the light is missing, and the engine keeps that to one line.
    void update() override {
        if (!mastLight) {
            checkRequired(*this, "mastLight");
            return;
        }
        ++litFrames;
    }

    // Each required applies to the field named just before it. hook takes the defaults, a warning
    // after start; cab raises the level, counterweight moves the check to awake, and mastLight
    // leaves it to the component. For cables the first wording covers an empty list and entry
    // covers a single unset element.
    static void describe(TypeBuilder<Crane>& t) {
        t.field("hook", &Crane::hook)
            .required("nothing is lifted")
            .field("cab", &Crane::cab)
            .required("nobody drives it", {.level = LogLevel::Error})
            .field("counterweight", &Crane::counterweight)
            .required("it tips over", {.at = CheckAt::Awake})
            .field("mastLight", &Crane::mastLight)
            .required("the mast stays dark", {.at = CheckAt::Use})
            .field("cables", &Crane::cables)
            .required("the load hangs on nothing", {.entry = "that corner drops"})
            .field("spare", &Crane::spare);
    }
};
BUSLINE_COMPONENT(Crane);

constexpr int64_t k60 = Time::kTicksPerSecond / 60;

// The captured lines about `path`'s crane.
std::vector<std::string> craneLines(const std::string& path) {
    // The closing quote is part of the match, so a crane whose path merely begins with this one is
    // not picked up.
    std::vector<std::string> out;
    for (const std::string& l : log::captured())
        if (l.find("Crane on '" + path + "'") != std::string::npos) out.push_back(l);
    return out;
}

struct Required : ::testing::Test {
    World world;
    GameObject* yard = nullptr;
    GameObject* site = nullptr;
    void SetUp() override {
        // The captured log is shared by the whole process; without clearing, lines from an earlier
        // test could be matched.
        log::clearCaptured();
        yard = world.createObject("Yard");
        site = world.createObject("Site");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(k60);
    }
    // A crane on a new object below the yard, created inactive so its fields are set first.
    Crane* crane(const std::string& name, bool wired) {
        GameObject* o = world.createObject(name, yard);
        o->setActive(false);
        auto* c = o->addComponent<Crane>();
        // Unwired, every reference stays unset. spare is left unset either way, so a silent wired
        // crane also shows that undeclared fields are ignored.
        if (wired) {
            c->hook = c->cab = c->counterweight = c->mastLight = site;
            c->cables = {site, site};
        }
        return c;
    }
};

}  // namespace

TEST_F(Required, EachUnsetReferenceIsReportedOnceAtItsPointWithTypeObjectFieldAndLoss) {
    Crane* c = crane("Bare", false);
    c->gameObject().setActive(true);
    // Awake has run: only what is looked at on waking is reported yet.
    EXPECT_EQ(
        craneLines("Yard/Bare"),
        (std::vector<std::string>{
            "[warning] Crane on 'Yard/Bare': field 'counterweight' is not set; it tips over"}));
    frames(5);
    // The order follows the check points: counterweight on waking, then hook, cab and cables in
    // declaration order after start, then mastLight from the first update.
    const std::vector<std::string> want = {
        "[warning] Crane on 'Yard/Bare': field 'counterweight' is not set; it tips over",
        "[warning] Crane on 'Yard/Bare': field 'hook' is not set; nothing is lifted",
        "[error] Crane on 'Yard/Bare': field 'cab' is not set; nobody drives it",
        "[warning] Crane on 'Yard/Bare': cables entry 0 is not set; that corner drops",
        // Looked at where it is used, each frame, and still said once.
        "[warning] Crane on 'Yard/Bare': field 'mastLight' is not set; the mast stays dark",
    };
    EXPECT_EQ(craneLines("Yard/Bare"), want);
    EXPECT_EQ(c->litFrames, 0);  // what the component does without it is its own business

    // Waking again is not a second report.
    c->gameObject().setActive(false);
    c->gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(craneLines("Yard/Bare"), want);
}

TEST_F(Required, AFullyWiredComponentIsSilentAndOneFilledAsItStartsIsToo) {
    Crane* wired = crane("Wired", true);
    Crane* filled = crane("Filled", true);
    // With cab cleared again, start is its only source; a check made before start would report it.
    filled->cab = {};
    filled->cabToFill = site;
    wired->gameObject().setActive(true);
    filled->gameObject().setActive(true);
    frames(3);
    EXPECT_TRUE(craneLines("Yard/Wired").empty());
    EXPECT_TRUE(craneLines("Yard/Filled").empty());
    // Three frames give three updates, so start and the first update fall in the same frame.
    EXPECT_EQ(wired->litFrames, 3);
}

TEST_F(Required, ADestroyedTargetCountsAsUnsetAndADisabledComponentWaitsForItsStart) {
    Crane* c = crane("Late", true);
    GameObject* doomed = world.createObject("Doomed");
    c->hook = doomed;
    // Entries 0 and 2 are good, 1 was never set, and 3 points to the object destroyed below.
    // Entries 1 and 3 must therefore be reported, each by its own index.
    c->cables = {site, Ref<GameObject>(), site, doomed};
    // Disabled before activation, so start, and the check that follows it, waits until the
    // component is enabled.
    c->setEnabled(false);
    c->gameObject().setActive(true);
    world.destroy(doomed);
    frames(2);
    // Start has not run while disabled, so nothing was looked at yet.
    EXPECT_TRUE(craneLines("Yard/Late").empty());
    c->setEnabled(true);
    frames(1);
    EXPECT_EQ(craneLines("Yard/Late"),
              (std::vector<std::string>{
                  "[warning] Crane on 'Yard/Late': field 'hook' is not set; nothing is lifted",
                  "[warning] Crane on 'Yard/Late': cables entry 1 is not set; that corner drops",
                  "[warning] Crane on 'Yard/Late': cables entry 3 is not set; that corner drops"}));
}

TEST_F(Required, AnEmptyListIsUnsetAndACopyReportsForItself) {
    Crane* c = crane("Empty", true);
    // A list without entries is reported as the field itself, in the first wording, since there is
    // no entry to name.
    c->cables.clear();
    c->gameObject().setActive(true);
    frames(1);
    const std::string line =
        "[warning] Crane on 'Yard/Empty': field 'cables' is not set; the load hangs on nothing";
    EXPECT_EQ(craneLines("Yard/Empty"), std::vector<std::string>{line});

    // The copy takes over the empty list and has the same name and parent, so its report reads
    // exactly like the original's. Two identical lines mean one from each.
    GameObject* copy = world.instantiate(&c->gameObject(), {0, 0, 0}, Quat(1, 0, 0, 0), yard);
    ASSERT_NE(copy, nullptr);
    frames(1);
    EXPECT_EQ(craneLines("Yard/Empty"), std::vector<std::string>(2, line));
}

TEST_F(Required, AComponentCanWordTheLossOrReportWhatNoDeclarationSays) {
    Crane* c = crane("Words", true);
    c->gameObject().setActive(true);
    // Start's check passes while everything is still wired, so the lines below come only from the
    // explicit calls.
    frames(1);
    c->hook = {};
    // The wording passed here replaces the declared "nothing is lifted".
    checkRequired(*c, "hook", "the load stays on the ground today");
    checkRequired(*c, "hook");   // once per component, whoever asks
    checkRequired(*c, "spare");  // our own mistake: it is said so, in the same shape
    // The text given names its own subject, so the line carries it as it stands, without the word
    // "field" or quotes.
    reportNotSet(*c, "cables entry 4 for shift 2", "", LogLevel::Error);
    EXPECT_EQ(
        craneLines("Yard/Words"),
        (std::vector<std::string>{
            "[warning] Crane on 'Yard/Words': field 'hook' is not set; the load stays on the "
            "ground today",
            "[error] Crane on 'Yard/Words': checks field 'spare', which its type does not declare "
            "required",
            "[error] Crane on 'Yard/Words': cables entry 4 for shift 2 is not set"}));
}

TEST(RequiredDeclaration, OnAValueThatRefersToNothingIsAMistakeReportedAndDropped) {
    struct Gauge : Component {
        float level = 0;
        Ref<GameObject> needle;
    };
    Registry r;
    auto info = std::make_unique<TypeInfo>();
    info->name = "Gauge";
    info->type = typeid(Gauge);
    info->create = [] { return std::unique_ptr<Component>(new Gauge()); };
    // The builder writes into *info, so the fields are declared before info is moved into the
    // registry.
    TypeBuilder<Gauge> b(*info);
    b.field("level", &Gauge::level)
        .required("no reading")
        .field("needle", &Gauge::needle)
        .required("");
    r.add(std::move(info));
    // Cleared just before finalize, so the count at the end covers what finalize logs.
    log::clearCaptured();
    r.finalize();
    const TypeInfo* gauge = r.find("Gauge");
    ASSERT_NE(gauge, nullptr);
    EXPECT_FALSE(gauge->field("level")->required);
    EXPECT_TRUE(gauge->field("needle")->required);
    // Holds positions in the field list: level is 0 and was dropped, needle is 1.
    EXPECT_EQ(gauge->required, std::vector<size_t>{1});
    const auto& lines = log::captured();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[error] component type 'Gauge' declares field 'level' required, but it "
                         "is no reference"),
              1);
}
