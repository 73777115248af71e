#pragma once
// Marks a widget that only makes sense with rewarded adverts ("Watch an advert for cash", an
// unlock-everything offer): in an edition without adverts it hides itself when it wakes, so
// nothing offers what cannot be had. With `shownWithoutAdverts` it is the other way round: the
// widget stands in for an advert offer where there are none (a plain "Claim" in place of
// "Watch & claim").
#include "engine/registry/registry.h"
#include "engine/scene/component.h"

class AdvertOffer : public engine::Component {
  public:
    bool shownWithoutAdverts = false;

    // Whether this world's edition offers rewarded adverts.
    static bool advertsOffered(engine::World& world);

    void awake() override;
    static void describe(engine::TypeBuilder<AdvertOffer>& t);
};
