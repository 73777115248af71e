#pragma once
// The publisher edition the game runs as. One build plays either:
//   - desktop (the default): no publisher at all. No advert is ever available, the application
//     identifier is the desktop's own (so the consent table has no row for it and nothing is
//     asked), and the menus' rate and social links open the project's own pages;
//   - phone: the store channels' behaviour, answered on the desktop by the publisher stand-in
//     (engine/native/desktop_native.h), with its adverts, channels and ages.
//
// `--edition desktop|phone` chooses it and is stored under "Edition", so later starts keep it;
// without the option the stored choice holds, and without one the desktop edition. What differs
// per edition besides adverts is data: assets/data/editions.json.
//
//   if (!engine::Editions::of(world()).advertsOffered()) hideWatchButton();
#include "engine/scene/world.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Edition { Desktop, Phone };

std::optional<Edition> parseEdition(std::string_view name);
std::string_view editionName(Edition edition);

class Editions : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kDevice + 1;
    explicit Editions(World& world);

    static Editions& of(World& world) { return world.system<Editions>(); }

    Edition edition() const { return edition_; }
    bool desktop() const { return edition_ == Edition::Desktop; }
    // Whether rewarded adverts exist at all in this edition (the phone's native layer may still
    // have none to show at a given moment).
    bool advertsOffered() const { return edition_ == Edition::Phone; }
    // The edition's own web address for a link of the menus ("rate", "facebook", ...); empty
    // when the edition keeps the scene's.
    std::string link(std::string_view name) const;

    // Switches the edition of this world (tests; the command line goes through the constructor).
    // Does not store it.
    void set(Edition edition);

  private:
    void apply();
    World& world_;
    Edition edition_ = Edition::Desktop;
    // From the editions file; empty: the build's own identifier in both editions.
    std::string desktopApplicationId_;
    bool overrodeId_ = false;
    std::map<std::string, std::string, std::less<>> desktopLinks_;
};

}  // namespace engine
