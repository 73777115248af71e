#pragma once
// The about dialog: shown and hidden by its buttons, with links to the game's pages and to four
// further games. The addresses are scene data, except that the desktop edition sends the social
// links to the project's own pages (assets/data/editions.json); only http and https addresses
// are opened.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <string>
#include <vector>

class aboutUsScript : public engine::Component {
  public:
    engine::Ref<engine::GameObject> aboutUsDialogue;
    engine::Ref<engine::GameObject> buttonClickSound;
    std::string facebookUrl;
    std::string twitterUrl;
    std::string gPlusUrl;
    std::string youtubeUrl;
    std::string moreUrl;
    std::vector<std::string> gameUrls;  // entry i: the store page of further game i + 1

    void aboutUsButtonClicked();
    void crossButtonClicked();
    void facebookButtonClicked() { open(facebookUrl, "facebookUrl", "facebook"); }
    void twitterButtonClicked() { open(twitterUrl, "twitterUrl", "twitter"); }
    void gPlusButtonClicked() { open(gPlusUrl, "gPlusUrl", "community"); }
    void youtubeButtonClicked() { open(youtubeUrl, "youtubeUrl", "youtube"); }
    void moreButtonClicked() { open(moreUrl, "moreUrl", "more"); }
    void game1Clicked() { game(1); }
    void game2Clicked() { game(2); }
    void game3Clicked() { game(3); }
    void game4Clicked() { game(4); }

    static void describe(engine::TypeBuilder<aboutUsScript>& t);

  private:
    // `link`: the name of the edition's own address for it, if the edition has one.
    void open(const std::string& url, const char* field, const char* link = nullptr);
    void game(int n);
};
