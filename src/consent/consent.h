#pragma once
// The consent dialog: before play it asks the player to accept or decline the use of usage and
// device data for personalised adverts, and remembers the answer under "ConsentValue" (0 no
// answer, 1 declined: asked again at every start of the dialog, 2 accepted: never asked again).
//
// Its heading, privacy page and plain-text policy come from the first row of the publisher table
// (assets/data/consent.json, or the file given with --consent-rows) with a fragment that occurs
// in the application identifier. The policy text is fetched from the web on a worker thread
// (consent/policy_fetch.h) while the dialog shows; until it arrives, or when it cannot be had or
// is a web page rather than plain text, the built-in text stands. The buttons appear once a text
// is in place.
#include "consent/policy_fetch.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Text;
}

struct ConsentRow {
    std::vector<std::string> fragments;
    std::string title, privacyLink, privacyTextLink, publisherID;
};

class Consent : public engine::Component {
  public:
    static const char* const kBuiltInPolicy;
    static bool firstRunOnly;

    std::string appPackage;
    std::string publisherID;
    std::string privacyLink;
    std::string privacyTextLink;
    engine::Ref<engine::GameObject> AcceptButton, DeclineButton, PrivacyPolicyButton;
    std::string PolicyText = kBuiltInPolicy;
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::Text> Heading;

    void ConsentAccepted();
    void ConsentDeclined();
    void PrivacyPolicy();
    int getConsentValue();
    void setContentValue(int status);
    void getTextFromWeb();
    void InitEveryThingAfterConsent(int ConsentValue);
    void log(const std::string& msg);

    // The publisher table: the rows of a JSON file {"rows": [{"fragments", "title",
    // "privacyLink", "privacyTextLink", "publisherID"}, ...]}; empty (and `error` says why) when
    // it cannot be read.
    static std::vector<ConsentRow> loadRows(const std::string& file, std::string& error);

    // An answer given before hides the dialog before the scene's first frame is drawn.
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void describe(engine::TypeBuilder<Consent>& t);

  private:
    bool configureConsent();
    void showText();
    void showButtons();
    void hideDialog();
    void fetched(PolicyFetchResult result);
    std::unique_ptr<PolicyFetch> fetch_;
    bool configured_ = false;
};

// Whether a fetched text reads as a web page rather than plain text.
bool looksLikeWebPage(const std::string& text);
