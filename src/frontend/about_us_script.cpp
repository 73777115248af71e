/*
 * Handles the about dialog's buttons: two show or hide the dialog, the others open an address.
 * Each link button goes through open, which prefers the edition's address to the scene's, and the
 * game buttons reach it through game, which checks the number first. Every press plays the click
 * sound once, even when there is nothing to open.
 */
#include "frontend/about_us_script.h"

#include "engine/base/log.h"
#include "engine/native/edition.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/object.h"
#include "frontend/menu_sound.h"

void aboutUsScript::aboutUsButtonClicked() {
    menu::click(buttonClickSound);
    menu::setActive(aboutUsDialogue, true);
}

void aboutUsScript::crossButtonClicked() {
    menu::click(buttonClickSound);
    menu::setActive(aboutUsDialogue, false);
}

// field serves only the warning, naming the scene field to fill in. A null link skips the edition
// lookup.
void aboutUsScript::open(const std::string& sceneUrl, const char* field, const char* link) {
    menu::click(buttonClickSound);
    std::string url = link ? engine::Editions::of(world()).link(link) : std::string();
    // The edition has no address under this name, or none was asked for, so the scene's own is
    // used.
    if (url.empty()) url = sceneUrl;
    if (url.empty()) {
        engine::log::warn("aboutUsScript on '{}': field '{}' is empty", gameObject().path(), field);
        return;
    }
    menu::openLink(world(), url);
}

void aboutUsScript::game(int n) {
    // The lower bound is tested first, so the cast to size_t never sees a negative number. With
    // four addresses, 1 to 4 pass and map to entries 0 to 3.
    if (n < 1 || size_t(n) > gameUrls.size()) {
        // open is not reached on this path, so the click is played here.
        menu::click(buttonClickSound);
        engine::log::warn("aboutUsScript on '{}': no address for game {} ({} given)",
                          gameObject().path(), n, gameUrls.size());
        return;
    }
    open(gameUrls[size_t(n - 1)], "gameUrls");
}

void aboutUsScript::describe(engine::TypeBuilder<aboutUsScript>& t) {
    t.field("aboutUsDialogue", &aboutUsScript::aboutUsDialogue)
        .field("buttonClickSound", &aboutUsScript::buttonClickSound)
        .field("facebookUrl", &aboutUsScript::facebookUrl)
        .field("twitterUrl", &aboutUsScript::twitterUrl)
        .field("gPlusUrl", &aboutUsScript::gPlusUrl)
        .field("youtubeUrl", &aboutUsScript::youtubeUrl)
        .field("moreUrl", &aboutUsScript::moreUrl)
        .field("gameUrls", &aboutUsScript::gameUrls)
        .op("aboutUsButtonClicked", &aboutUsScript::aboutUsButtonClicked)
        .op("crossButtonClicked", &aboutUsScript::crossButtonClicked)
        .op("facebookButtonClicked", &aboutUsScript::facebookButtonClicked)
        .op("twitterButtonClicked", &aboutUsScript::twitterButtonClicked)
        .op("gPlusButtonClicked", &aboutUsScript::gPlusButtonClicked)
        .op("youtubeButtonClicked", &aboutUsScript::youtubeButtonClicked)
        .op("moreButtonClicked", &aboutUsScript::moreButtonClicked)
        .op("game1Clicked", &aboutUsScript::game1Clicked)
        .op("game2Clicked", &aboutUsScript::game2Clicked)
        .op("game3Clicked", &aboutUsScript::game3Clicked)
        .op("game4Clicked", &aboutUsScript::game4Clicked);
}

BUSLINE_COMPONENT(aboutUsScript);
