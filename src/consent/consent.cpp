/*
 * Runs a dialog that shows a text with two answers and stores the chosen one as a number in the
 * preferences. awake() picks the publisher row and hides the children early when there is nothing
 * to ask; start() then hides the dialog, fetches a newer text or shows the one in hand. update()
 * polls a running fetch and passes its result to fetched(), which brings up the text and buttons
 * whether or not the fetch succeeded. Fetches still running when the dialog goes are handed to
 * AbandonedFetches, which outlives it. The static firstRunOnly is shared by successive dialogs
 * until the world ends.
 */
#include "consent/consent.h"

#include "core/pref_keys.h"
#include "engine/app/app_options.h"
#include "engine/app/device.h"
#include "engine/app/resources.h"
#include "engine/base/log.h"
#include "engine/native/edition.h"
#include "engine/platform/platform_services.h"
#include "engine/registry/json_io.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text.h"

#include <algorithm>

const char* const Consent::kBuiltInPolicy =
    "This app tracks how you play this game for example you fail, complete a certain level. How "
    "much time you spend on it etc. This is done to improve gaming experience for you and provide "
    "a more enjoyable game to you. This app also uses an advertisement technology to show you "
    "relevant and personalized ads.\n\n"
    "For above purposes this app process some of your information like app usage data, your "
    "device specifications and identifiers, ad engagement and location. No sensitive information "
    "is processed and shared with any one.\n\n"
    "This information is shared with our advertisement partners to tailor your advertisement "
    "experience. Your consent is required to collect all above information otherwise you may not "
    "want to play this game.For more information, you can always visit our privacy policy.\n\n"
    "By accepting this you will help us improve this game for you.\n"
    "Thanks";

bool Consent::firstRunOnly = true;

namespace {

constexpr const char* kDefaultRows = "data/consent.json";

// The checker returns the complaint about a value, so an empty string means the value is accepted.
const bool kOptionDeclared = engine::declareOption(
    {"consent-rows", "FILE",
     "read the consent dialog's publisher table from FILE instead of assets/data/consent.json",
     [](std::string_view v) { return v.empty() ? std::string("the file name is empty") : std::string(); }});

// Fetches the dialog no longer waits for: kept until their worker has finished, so that leaving
// a dialog never waits for the network; the world's end waits for what is left. The world's end
// is also the application's, after which the next dialog is a first showing again.
struct AbandonedFetches : engine::WorldSystem {
    static constexpr int kOrder = engine::system_order::kGame;
    explicit AbandonedFetches(engine::World&) {}
    ~AbandonedFetches() override {
        // Destroying a PolicyFetch joins its worker thread, so this line blocks until the last one
        // has finished.
        fetches.clear();
        Consent::firstRunOnly = true;
        if (used) engine::log::debug("ConsentLog:Consent Destroyed.");
    }
    void animate(float) override {
        // A finished fetch can be destroyed within a frame, since its worker sets done as its last
        // step and the join has next to nothing left to wait for.
        std::erase_if(fetches, [](const std::unique_ptr<PolicyFetch>& f) { return f->done(); });
    }
    std::vector<std::unique_ptr<PolicyFetch>> fetches;
    // Set by Consent::start(), so the closing log line appears just for worlds in which a dialog
    // started.
    bool used = false;
};

// Skips a reference that is not set, so a dialog may lack any of its buttons.
void show(const engine::Ref<engine::GameObject>& o) {
    if (o) o->setActive(true);
}

}  // namespace

// One of the words anywhere in the text is enough, and the case must match.
bool looksLikeWebPage(const std::string& text) {
    for (const char* word : {"head", "div", "element", "script"})
        if (text.find(word) != std::string::npos) return true;
    return false;
}

std::vector<ConsentRow> Consent::loadRows(const std::string& file, std::string& error) {
    std::vector<ConsentRow> rows;
    auto text = engine::readAssetFile(file, engine::AssetKind::ConsentTable, error);
    if (!text) return rows;
    auto doc = engine::parseJson(*text, file, error);
    if (!doc) return rows;
    if (!doc->is_object() || !doc->contains("rows") || !(*doc)["rows"].is_array()) {
        error = file + ": expected {\"rows\": [...]}";
        return rows;
    }
    int n = 0;
    for (const auto& r : (*doc)["rows"]) {
        ++n;
        ConsentRow row;
        // A missing key or a value that is not a string reads as empty, so such a gap does not
        // reject the row.
        auto str = [&](const char* k) {
            return r.is_object() && r.contains(k) && r[k].is_string() ? r[k].get<std::string>()
                                                                      : std::string();
        };
        if (r.is_object() && r.contains("fragments") && r["fragments"].is_array())
            for (const auto& f : r["fragments"])
                if (f.is_string() && !f.get<std::string>().empty())
                    row.fragments.push_back(f.get<std::string>());
        row.title = str("title");
        row.privacyLink = str("privacyLink");
        row.privacyTextLink = str("privacyTextLink");
        row.publisherID = str("publisherID");
        // One row without a usable fragment rejects the whole table, including the rows already
        // read. The number in the message counts from 1.
        if (row.fragments.empty()) {
            error = fmt::format("{}: row {} has no identifier fragments", file, n);
            return {};
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void Consent::log(const std::string& msg) { engine::log::debug("ConsentLog:{}", msg); }

int Consent::getConsentValue() {
    // The default of 0 stands for a player who has not answered yet.
    const int v = world().prefs().getInt(PrefKeys::ConsentValue, 0);
    log(fmt::format("Consent Value is {}", v));
    return v;
}

void Consent::setContentValue(int status) {
    world().prefs().setInt(PrefKeys::ConsentValue, status);
    log("Consent Set to Status.");
}

// Fills the publisher fields and returns whether both the publisher ID and the privacy page
// address are present. The address of the policy text may be missing, which getTextFromWeb()
// handles.
bool Consent::configureConsent() {
    // The edition decides the identifier the publishers know the game by.
    const bool desktop = engine::Editions::of(world()).desktop();
    appPackage = world().system<engine::Device>().applicationId();
    std::string file = engine::options().get(
        "consent-rows", (world().resources().assets() / kDefaultRows).string());
    std::string error;
    const std::vector<ConsentRow> rows = loadRows(file, error);
    // A failed table is logged and not fatal: the rows are then empty, the loop does nothing and
    // the check after it decides.
    if (!error.empty()) engine::log::error("Consent: publisher table {}", error);
    for (const ConsentRow& row : rows) {
        // One fragment found anywhere in the identifier is enough: "city" matches
        // "com.example.citybus". The first matching row wins, so the order of rows in the table
        // matters.
        const bool matches = std::any_of(row.fragments.begin(), row.fragments.end(),
                                         [&](const std::string& f) {
                                             return appPackage.find(f) != std::string::npos;
                                         });
        if (!matches) continue;
        // These fields change on a match alone. Without one, whatever they already held stays and
        // is what the check below sees.
        privacyLink = row.privacyLink;
        publisherID = row.publisherID;
        privacyTextLink = row.privacyTextLink;
        if (Heading) Heading->text = row.title;
        break;
    }
    if (publisherID.empty() || privacyLink.empty()) {
        // Expected in the desktop edition, which has no publisher; a fault in a phone build.
        constexpr const char* kNoRow =
            "Privacy Policy or Publisher ID is NULL. No Ads will be Served. Please Fix.";
        if (desktop)
            engine::log::info("{} (the desktop edition shares nothing with advertisers)", kNoRow);
        else
            engine::log::error("{}", kNoRow);
        return false;
    }
    log("Privacy Policy Link: " + privacyLink);
    return true;
}

void Consent::awake() {
    // Configured now, so that a dialog with nothing to ask never covers a frame; the rest of the
    // answer's work waits for start(), only what covers the screen goes now.
    configured_ = configureConsent();
    // On a phone a missing row does not count as nothing to ask, because start() still shows the
    // built-in text there.
    const bool nothingToAsk = !configured_ && engine::Editions::of(world()).desktop();
    if (getConsentValue() != 2 && !nothingToAsk) return;
    // The children go dark but the object itself stays active; hideDialog() switches that off
    // later, from start().
    for (const auto& child : gameObject().children()) child->setActive(false);
}

void Consent::start() {
    world().system<AbandonedFetches>().used = true;
    if (!configured_) {
        if (engine::Editions::of(world()).desktop()) {
            // Nothing is shared, so there is nothing to ask: the rest of the start does not run
            // and the player goes straight on.
            hideDialog();
            return;
        }
        // Without a row the player could never leave a dialog that shows no buttons: the
        // built-in text is shown and the answer can still be given (the privacy page, which has
        // no address, stays hidden).
        showText();
        show(AcceptButton);
        show(DeclineButton);
        // An acceptance stored earlier still closes the dialog, though on this path
        // InitEveryThingAfterConsent() is not called.
        if (getConsentValue() == 2) hideDialog();
        return;
    }
    const int stored = getConsentValue();
    if (stored == 2) {
        firstRunOnly = false;
        hideDialog();
        InitEveryThingAfterConsent(2);
        return;
    }
    // A first showing, or a player who declined before, gets a fresh fetch. Showing the dialog
    // twice in one world without an answer takes this branch the first time and the last one the
    // second time, because the flag is cleared here.
    if (firstRunOnly || stored == 1) {
        firstRunOnly = false;
        // Without a network the fetch is skipped, so the buttons appear at once and not after a
        // timeout.
        if (world().system<engine::Device>().internetReachable()) {
            getTextFromWeb();
        } else {
            showText();
            showButtons();
        }
    } else {
        // Shown again in the same run without an answer: the text in hand and the buttons, so
        // the player can answer rather than face a dialog without any.
        showText();
        showButtons();
    }
}

void Consent::getTextFromWeb() {
    if (privacyTextLink.empty()) {
        // Takes the same path as a failed fetch, so the built-in text and the buttons still come
        // up.
        fetched({false, "", "no policy text address"});
        return;
    }
    // Assigning over a running fetch would destroy it, and its destructor waits for the worker.
    // Moving it aside keeps this frame from stalling.
    if (fetch_) world().system<AbandonedFetches>().fetches.push_back(std::move(fetch_));
    log("fetching the policy text from " + privacyTextLink);
    fetch_ = std::make_unique<PolicyFetch>(privacyTextLink, PolicyFetchOptions::fromCommandLine());
}

void Consent::update() {
    // done() has to be true before take(), as the result is not filled in until then. fetch_ is
    // emptied before fetched() runs, so the same result is not handled twice.
    if (fetch_ && fetch_->done()) {
        PolicyFetchResult r = fetch_->take();
        fetch_.reset();
        fetched(std::move(r));
    }
}

// Each refusal leaves PolicyText as it was, and all branches end in showing the text and the
// buttons. The player can therefore answer whatever became of the fetch.
void Consent::fetched(PolicyFetchResult r) {
    if (!r.ok) {
        engine::log::warn("There was an error fetching the policy text from '{}': {}; the "
                          "built-in text stays",
                          privacyTextLink, r.error);
    } else if (looksLikeWebPage(r.text)) {
        log("the fetched policy text is a web page, not plain text; the built-in text stays");
    } else if (std::all_of(r.text.begin(), r.text.end(),
                           [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; })) {
        log("the fetched policy text is empty; the built-in text stays");
    } else {
        PolicyText = std::move(r.text);
    }
    showText();
    showButtons();
}

void Consent::showText() {
    if (mText) mText->text = PolicyText;
}

void Consent::showButtons() {
    show(AcceptButton);
    show(DeclineButton);
    // The privacy page button stays as it is when there is no address for it to open.
    if (!privacyLink.empty()) show(PrivacyPolicyButton);
}

// Also ends the fetch: it is told to stop and moved to AbandonedFetches, so closing the dialog
// does not wait for the network. fetch_ is null afterwards, so update() has nothing left to
// deliver to a closed dialog.
void Consent::hideDialog() {
    if (fetch_) {
        fetch_->abandon();
        world().system<AbandonedFetches>().fetches.push_back(std::move(fetch_));
    }
    gameObject().setActive(false);
}

// The answer is stored before the dialog is hidden. The value 2 is what awake() and start() look
// for to skip the question next time.
void Consent::ConsentAccepted() {
    setContentValue(2);
    hideDialog();
    InitEveryThingAfterConsent(2);
    log("Consent Accepted.");
}

void Consent::ConsentDeclined() {
    // With 1 stored, start() takes the fetching branch and asks again the next time the dialog
    // starts.
    setContentValue(1);
    hideDialog();
    InitEveryThingAfterConsent(1);
    log("Consent Declined.");
}

void Consent::PrivacyPolicy() {
    if (privacyLink.empty()) {
        log("no privacy page address");
        return;
    }
    engine::platform::openUrl(privacyLink);
}

// Writes log lines and changes no state. A value other than 1 or 2 gets the last line alone.
void Consent::InitEveryThingAfterConsent(int value) {
    if (value == 2) log("Status is True");
    if (value == 1) log("Status is False");
    log(fmt::format("Init with Value: {}", value));
}

// Covers a dialog destroyed while its fetch still runs. After hideDialog() fetch_ is already null
// and nothing happens here.
void Consent::onDestroy() {
    if (fetch_) {
        fetch_->abandon();
        world().system<AbandonedFetches>().fetches.push_back(std::move(fetch_));
    }
}

void Consent::describe(engine::TypeBuilder<Consent>& t) {
    // The strings are names in their own right: renaming a C++ member does not change the name it
    // is registered under.
    t.field("appPackage", &Consent::appPackage)
        .field("publisherID", &Consent::publisherID)
        .field("privacyLink", &Consent::privacyLink)
        .field("privacyTextLink", &Consent::privacyTextLink)
        .field("AcceptButton", &Consent::AcceptButton)
        .field("DeclineButton", &Consent::DeclineButton)
        .field("PrivacyPolicyButton", &Consent::PrivacyPolicyButton)
        .field("PolicyText", &Consent::PolicyText)
        .field("mText", &Consent::mText)
        .field("Heading", &Consent::Heading)
        .op("ConsentAccepted", &Consent::ConsentAccepted)
        .op("ConsentDeclined", &Consent::ConsentDeclined)
        .op("PrivacyPolicy", &Consent::PrivacyPolicy)
        .op("getConsentValue", &Consent::getConsentValue)
        .op("setContentValue", &Consent::setContentValue)
        .op("getTextFromWeb", &Consent::getTextFromWeb)
        .op("InitEveryThingAfterConsent", &Consent::InitEveryThingAfterConsent);
}
BUSLINE_COMPONENT(Consent);

BUSLINE_STATICS(Consent) { s.field("firstRunOnly", &Consent::firstRunOnly); }
