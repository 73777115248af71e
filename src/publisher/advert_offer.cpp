/*
 * Deactivates its object on waking when the edition's advert setting does not suit the widget.
 */
#include "publisher/advert_offer.h"

#include "engine/native/edition.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

bool AdvertOffer::advertsOffered(engine::World& world) {
    return engine::Editions::of(world).advertsOffered();
}

void AdvertOffer::awake() {
    // Equal values mean hide: with adverts offered, a widget with the flag unset stays (true
    // against false) and one with it set goes.
    if (advertsOffered(world()) == shownWithoutAdverts) gameObject().setActive(false);
}

void AdvertOffer::describe(engine::TypeBuilder<AdvertOffer>& t) {
    t.field("shownWithoutAdverts", &AdvertOffer::shownWithoutAdverts);
}
BUSLINE_COMPONENT(AdvertOffer);
