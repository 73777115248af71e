/*
 * Shows both dust objects while the stored CarSpeed is above 5 and hides them otherwise; exactly
 * 5, or no stored value (read as 0), counts as standing.
 */
#include "vehicle/car_dust_particle.h"

#include "core/pref_keys.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

void CarDustParticle::describe(engine::TypeBuilder<CarDustParticle>& t) {
    t.field("p1", &CarDustParticle::p1).field("p2", &CarDustParticle::p2);
}
BUSLINE_COMPONENT(CarDustParticle);

void CarDustParticle::update() {
    bool moving = world().prefs().getFloat(PrefKeys::CarSpeed, 0.0f) > 5;
    if (p1) p1->setActive(moving);
    if (p2) p2->setActive(moving);
}
