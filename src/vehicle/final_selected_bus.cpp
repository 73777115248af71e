#include "vehicle/final_selected_bus.h"

#include "core/bus_model.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

namespace {
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void FinalSelectedBus::describe(engine::TypeBuilder<FinalSelectedBus>& t) {
    t.field("buses", &FinalSelectedBus::buses)
        .field("Driver", &FinalSelectedBus::Driver)
        .field("Indicators", &FinalSelectedBus::Indicators)
        .field("busNumber", &FinalSelectedBus::busNumber);
}
BUSLINE_COMPONENT(FinalSelectedBus);

void FinalSelectedBus::start() {
    int n = world().prefs().getInt(PrefKeys::SelectedBus, 1);
    if (n != BusModel::fromStored(n) || n > int(buses.size())) {
        engine::log::warn(
            "FinalSelectedBus on '{}': \"{}\" is {}, not a bus model 1..{}; showing "
            "model 1",
            gameObject().path(), PrefKeys::SelectedBus, n, buses.size());
        n = 1;
    }
    for (size_t k = 0; k < buses.size(); ++k) setActive(buses[k], int(k) + 1 == n);
    setActive(Driver, n != 3);
    setActive(Indicators, n != 3);
}

void SelectedBus::describe(engine::TypeBuilder<SelectedBus>& t) {
    t.field("Bus1", &SelectedBus::Bus1)
        .field("Bus2", &SelectedBus::Bus2)
        .field("Bus3", &SelectedBus::Bus3)
        .field("ExtraWheels", &SelectedBus::ExtraWheels)
        .field("ColliderType1", &SelectedBus::ColliderType1)
        .field("ColliderType2", &SelectedBus::ColliderType2);
}
BUSLINE_COMPONENT(SelectedBus);

void SelectedBus::start() {
    const int n = BusModel::selected(world().prefs());
    const ObjectRef* shown = n == 1 ? &Bus1 : n == 2 ? &Bus2 : n == 3 ? &Bus3 : nullptr;
    if (!shown) return;  // it knows three models; the others are another selector's
    setActive(*shown, true);
    if (n == 2) {
        for (const ObjectRef& w : ExtraWheels)
            if (w)
                if (auto* r = w->getComponent<engine::MeshRenderer>()) r->setEnabled(false);
        for (const ObjectRef& c : ColliderType1) setActive(c, false);
    } else {
        for (const ObjectRef& c : ColliderType2) setActive(c, false);
    }
}
