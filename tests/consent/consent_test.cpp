// The consent dialog without a network: what it shows at each start, how an answer is kept, and
// how the fetched text is judged. The fetch against a real https server is in
// tests/smoke/consent_fetch.sh.
#include "consent/consent.h"
#include "consent/policy_fetch.h"
#include "engine/app/device.h"
#include "engine/base/log.h"
#include "engine/native/edition.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One step at 60 frames per second, in whole ticks, as the world's clock counts in integers.
constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

// Holds plain pointers to objects that live in the world passed in, so a Dialog must not be used
// after that world is gone. Several can be built in one world, as the next starts of the game, and
// their objects then share names; tests go through these pointers instead of looking objects up by
// name.
struct Dialog {
    GameObject* root = nullptr;
    Consent* consent = nullptr;
    GameObject *accept = nullptr, *decline = nullptr, *privacy = nullptr;
    Text *text = nullptr, *heading = nullptr;

    // The dialog as the menu scene holds it: its buttons hidden until a text is in place.
    explicit Dialog(World& w) {
        // The root stays inactive while it is put together, so the Consent component has its
        // buttons and texts set before the activation at the end lets it run. Activated earlier,
        // it could start with empty references.
        root = w.createObject("ConsentDialog");
        root->setActive(false);
        const auto child = [&](const char* name) {
            GameObject* o = w.createObject(name);
            o->transform().setParent(root);
            return o;
        };
        accept = child("Accept");
        decline = child("Decline");
        privacy = child("PrivacyPolicy");
        // Each button is switched off by itself, not only through the root. A button found active
        // later was therefore turned on by the consent code.
        for (GameObject* b : {accept, decline, privacy}) b->setActive(false);
        text = child("PolicyText")->addComponent<Text>();
        heading = child("Heading")->addComponent<Text>();
        consent = root->addComponent<Consent>();
        consent->AcceptButton = Ref<GameObject>(accept);
        consent->DeclineButton = Ref<GameObject>(decline);
        consent->PrivacyPolicyButton = Ref<GameObject>(privacy);
        consent->mText = Ref<Text>(text);
        consent->Heading = Ref<Text>(heading);
        root->setActive(true);
        // One frame lets the component do its work after activation, so a test can read the
        // outcome as soon as the constructor returns.
        w.frame(kFrame);
    }
    // Checks activity in the hierarchy, so buttons left on under a hidden root do not count as
    // asking. It needs the privacy button too, which is why the test with an unknown application
    // id checks its buttons one by one.
    bool asking() const {
        return root->activeInHierarchy() && accept->activeInHierarchy() &&
               decline->activeInHierarchy() && privacy->activeInHierarchy();
    }
};

struct Offline : ::testing::Test {
    World world;
    void SetUp() override {
        log::clearCaptured();
        Consent::firstRunOnly = true;
        Editions::of(world).set(Edition::Phone);
        world.system<Device>().overrideOnline(false);
    }
};

}  // namespace

TEST_F(Offline, AsksOnFirstStartHidesWithAcceptanceAndAsksAgainAfterADecline) {
    struct Case {
        const char* name;
        bool firstRun;
        int stored;  // -1: nothing stored
        bool asks;
    };
    const Case cases[] = {
        {"first start, nothing stored", true, -1, true},
        {"first start, accepted before", true, 2, false},
        {"later start, declined before", false, 1, true},
        {"later start, accepted before", false, 2, false},
        // Not settled by the rules: shown again in the same run without an answer, it asks
        // with the text in hand rather than showing no buttons at all.
        {"later start, no answer yet", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Editions::of(w).set(Edition::Phone);
        w.system<Device>().overrideOnline(false);
        Consent::firstRunOnly = c.firstRun;
        if (c.stored >= 0) w.prefs().setInt("ConsentValue", c.stored);
        Dialog d(w);
        EXPECT_EQ(d.asking(), c.asks);
        EXPECT_EQ(d.root->activeSelf(), c.asks);
        if (c.asks) {
            EXPECT_EQ(d.text->text, Consent::kBuiltInPolicy);
            EXPECT_EQ(d.heading->text, "Consent Required!");
        }
        EXPECT_FALSE(Consent::firstRunOnly);
    }
}

// All three dialogs share one world and so one settings store. Only the first is a first start; it
// clears firstRunOnly, and the others follow the stored answer: 1 asks again, 2 hides.
TEST_F(Offline, AnAnswerIsStoredAndTheNextStartFollowsIt) {
    Dialog first(world);
    ASSERT_TRUE(first.asking());
    first.consent->ConsentDeclined();
    EXPECT_EQ(world.prefs().getInt("ConsentValue", 0), 1);
    EXPECT_FALSE(first.root->activeSelf());

    Dialog again(world);  // the next scene load of the same run
    ASSERT_TRUE(again.asking());
    again.consent->ConsentAccepted();
    EXPECT_EQ(world.prefs().getInt("ConsentValue", 0), 2);

    Dialog last(world);
    EXPECT_FALSE(last.root->activeSelf());
    // Each line is searched for anywhere in the log, so the order of the messages is not checked.
    const auto& lines = log::captured();
    for (const char* line : {"ConsentLog:Consent Declined.", "ConsentLog:Consent Accepted.",
                             "ConsentLog:Status is True", "ConsentLog:Init with Value: 2",
                             "ConsentLog:Status is False"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(line) != std::string::npos; }))
            << line;
}

TEST_F(Offline, ThePrivacyButtonOpensTheRowsPageThroughThePlatform) {
    platform::Sink sink;
    platform::setSink(&sink);
    Dialog d(world);
    d.consent->PrivacyPolicy();
    // The platform keeps a pointer to the local sink, so it is taken back before the first ASSERT,
    // which would leave the function early on failure.
    platform::setSink(nullptr);
    ASSERT_EQ(sink.openedUrls.size(), 1u);
    EXPECT_EQ(sink.openedUrls[0], "https://busline.example/privacy");
}

TEST_F(Offline, TheFirstMatchingRowWinsAndNoRowStillLetsThePlayerAnswer) {
    struct Case {
        const char* appId;
        const char* heading;
        bool privacyButton;
    };
    const Case cases[] = {
        {"com.citycoach.bus", "A Moment Please!", true},
        // Fragments of rows 1 and 6: the earlier row.
        {"com.hillroad.busline.game", "Consent Required!", true},
        {"com.simbay.x", "Relevant Advertisements!", true},
        // Unknown: the error, and the built-in text with accept and decline (no page to open).
        {"org.unknown", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appId);
        World w;
        Editions::of(w).set(Edition::Phone);
        w.system<Device>().overrideOnline(false);
        w.system<Device>().overrideApplicationId(c.appId);
        Consent::firstRunOnly = true;
        log::clearCaptured();
        Dialog d(w);
        EXPECT_EQ(d.heading->text, c.heading);
        EXPECT_TRUE(d.accept->activeInHierarchy());
        EXPECT_TRUE(d.decline->activeInHierarchy());
        EXPECT_EQ(d.privacy->activeInHierarchy(), c.privacyButton);
        EXPECT_EQ(d.text->text, Consent::kBuiltInPolicy);
        const auto& lines = log::captured();
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                              [](const std::string& l) {
                                  return l.find("Privacy Policy or Publisher ID is NULL") !=
                                         std::string::npos;
                              }),
                  !c.privacyButton);
    }
}

// The third input has no tag at all and still counts as a page, so the check cannot be reduced to
// a search for angle brackets.
TEST(PolicyText, WebPagesAreToldFromPlainText) {
    EXPECT_TRUE(looksLikeWebPage("<html><head><title>x</title></head></html>"));
    EXPECT_TRUE(looksLikeWebPage("<div>policy</div>"));
    EXPECT_TRUE(looksLikeWebPage("var script = 1"));
    EXPECT_FALSE(looksLikeWebPage("We keep your data safe.\n\nThanks"));
}

TEST(PolicyText, InvalidUtf8IsReplaced) {
    struct Case {
        std::string in, out;
    };
    // U+FFFD, the replacement character, in its three UTF-8 bytes.
    const std::string r = "\xEF\xBF\xBD";
    // Each rejected byte gives one replacement, not one per broken sequence: the three bytes of
    // the surrogate become three, and the two left of a cut three-byte character become two. The
    // literal with \xFF is split because the following b would otherwise be read as another hex
    // digit.
    const Case cases[] = {
        {"plain", "plain"},
        {"汉字 ok", "汉字 ok"},
        {"a\xFF" "b", "a" + r + "b"},
        {"\xC0\xAF", r + r},                  // overlong "/"
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"cut \xE6\xB1", "cut " + r + r},     // truncated at the end
        {"\xF0\x9F\x9A\x8C bus", "\xF0\x9F\x9A\x8C bus"},
    };
    for (const Case& c : cases) EXPECT_EQ(toValidUtf8(c.in), c.out) << c.in;
}

// A NUL, a control character or a compressed stream is nothing to show a player: the fetch
// counts as failed and the built-in text stays.
TEST(PolicyText, AnswersThatAreNoPlainTextAreRefused) {
    struct Case {
        std::string in;
        const char* why;  // a word of the reason; "" for plain text
    };
    const Case cases[] = {
        {"We keep only what the game needs.\r\n\n\tThanks", ""},
        {"汉字 and \xFF bad bytes", ""},  // shown with replacements
        {"BZh is where it begins", ""},
        {std::string("Policy\0text", 11), "NUL"},
        {"\x1B[31mred", "0x1b"},
        {"bell\x07", "0x07"},
        {"del\x7F", "0x7f"},
        {"next line \xC2\x85 here", "0x85"},
        {"\x1F\x8B\x08\x00\x00\x00\x00\x00", "compressed"},
        {"\x78\x9C\xCB\x48\xCD\xC9", "compressed"},
        {"\x28\xB5\x2F\xFD\x20", "compressed"},
        {"BZh91AY&SY", "compressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string why = notPlainText(c.in);
        if (*c.why == 0) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

// The desktop edition has no publisher: its identifier matches no row, the dialog asks nothing
// and hides before its first frame, and the missing row is no error there.
TEST(DesktopEdition, NoRowMeansNothingToAsk) {
    World w;
    w.system<Device>().overrideOnline(false);
    Editions::of(w).set(Edition::Desktop);
    Consent::firstRunOnly = true;
    log::clearCaptured();
    Dialog d(w);
    EXPECT_FALSE(d.root->activeSelf());
    EXPECT_FALSE(d.accept->activeSelf());
    EXPECT_EQ(w.prefs().getInt("ConsentValue", -1), -1);
    const auto& lines = log::captured();
    auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("[info] Privacy Policy or Publisher ID is NULL"));
    EXPECT_FALSE(has("[error]"));
}
