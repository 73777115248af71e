#include "vehicle/final_selected_bus.h"

#include "core/bus_model.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/gltf/gltf_model.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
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
        .field("busNumber", &FinalSelectedBus::busNumber)
        .field("firstCabEye", &FinalSelectedBus::firstCabEye);
}
BUSLINE_COMPONENT(FinalSelectedBus);

void FinalSelectedBus::start() {
    const int stored = world().prefs().getInt(PrefKeys::SelectedBus, 1);
    int n = BusModel::selected(world().prefs());
    const bool addon = BusModel::addon(n) != nullptr;
    if ((n != stored && !addon) || (!addon && n > int(buses.size()))) {
        engine::log::warn(
            "FinalSelectedBus on '{}': \"{}\" is {}, not a bus model 1..{}; showing "
            "model 1",
            gameObject().path(), PrefKeys::SelectedBus, stored, BusModel::count());
        n = 1;
    }
    const int shown = addon ? 1 : n;
    for (size_t k = 0; k < buses.size(); ++k) setActive(buses[k], int(k) + 1 == shown);
    setActive(Driver, n != 3);
    setActive(Indicators, n != 3);
    if (addon) fitAddon(n);
}

namespace {
engine::GameObject* at(engine::GameObject& root, std::string_view path) {
    engine::GameObject* o = root.transform().find(path);
    if (!o)
        engine::log::warn("FinalSelectedBus on '{}': no '{}' to fit to the add-on bus", root.path(),
                          path);
    return o;
}
void place(engine::GameObject& root, std::string_view path, engine::Vec3 p) {
    if (engine::GameObject* o = at(root, path)) o->transform().setLocalPosition(p);
}
// The same for the parts of the cockpit's lamp groups, which only the gameplay scene adds.
void placeLamp(engine::GameObject& root, std::string_view path, engine::Vec3 p) {
    if (engine::GameObject* o = root.transform().find(path)) o->transform().setLocalPosition(p);
}
engine::Vec3 mirrored(engine::Vec3 p) {
    return {-p.x, p.y, p.z};
}
}  // namespace

void FinalSelectedBus::fitAddon(int model) {
    const AddonBuses::Bus& bus = *BusModel::addon(model);
    engine::GameObject& root = gameObject();
    engine::log::info("FinalSelectedBus on '{}': driving add-on bus '{}' ({}) on model 1's rig",
                      root.path(), bus.folder, bus.nameEn);
    if (!buses.empty() && buses[0]) {
        engine::GameObject& variant = *buses[0];
        if (engine::GameObject* body = at(variant, "Body")) body->setActive(false);
        engine::GameObject* holder = world().createObject("AddonBody", &variant);
        engine::gltf::instantiate(world(), *bus.model, holder);
        if (engine::GameObject* cab = at(variant, "Cab"))
            cab->transform().setLocalPosition(cab->transform().localPosition() + bus.cabCamera -
                                              firstCabEye);
    }
    if (Driver) Driver->transform().setLocalPosition(bus.seat);
    place(root, "Indicators/Left/Front", bus.indicatorFront);
    place(root, "Indicators/Left/Rear", bus.indicatorRear);
    place(root, "Indicators/Right/Front", mirrored(bus.indicatorFront));
    place(root, "Indicators/Right/Rear", mirrored(bus.indicatorRear));
    place(root, "Headlights/SpotL", bus.headLamp);
    place(root, "Headlights/SpotR", mirrored(bus.headLamp));
    place(root, "BrakeLights/LampL", bus.tailLamp);
    place(root, "BrakeLights/LampR", mirrored(bus.tailLamp));
    // The cockpit's lamp set of the first cab: its lenses, glows and beams (docs/gameplay.md).
    const engine::Vec3 ahead(0, 0, 0.04f);
    placeLamp(root, "Lamps/Lenses/Set13/Front", bus.indicatorFront + ahead);
    placeLamp(root, "Lamps/Lenses/Set13/FrontR", mirrored(bus.indicatorFront) + ahead);
    placeLamp(root, "Lamps/Lenses/Set13/Rear", bus.indicatorRear - ahead);
    placeLamp(root, "Lamps/Lenses/Set13/RearR", mirrored(bus.indicatorRear) - ahead);
    placeLamp(root, "Lamps/Headlights/Set13/GlowL", bus.headLamp);
    placeLamp(root, "Lamps/Headlights/Set13/GlowR", mirrored(bus.headLamp));
    placeLamp(root, "Lamps/Headlights/Set13/Beam",
              {0, bus.headLamp.y + 0.4f, bus.headLamp.z + 0.2f});
    placeLamp(root, "Lamps/RearLights/Set13/TailL", bus.tailLamp - ahead);
    placeLamp(root, "Lamps/RearLights/Set13/TailR", mirrored(bus.tailLamp) - ahead);
    placeLamp(root, "Lamps/RearLights/Set13/Glow", {0, bus.tailLamp.y, bus.tailLamp.z - 0.4f});

    // The road wheels: each collider keeps its height above its wheel's centre, and the wheel
    // meshes grow or shrink with the radius.
    static const char* wheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (size_t i = 0; i < 4; ++i) {
        engine::GameObject* visual = at(root, std::string("WheelVisuals/") + wheels[i]);
        engine::GameObject* collider = at(root, std::string("Wheels/") + wheels[i]);
        if (!visual || !collider) continue;
        auto* wc = collider->getComponent<engine::WheelCollider>();
        const float lift =
            collider->transform().localPosition().y - visual->transform().localPosition().y;
        const float scale = wc && wc->radius > 0 ? bus.wheelRadius / wc->radius : 1.0f;
        visual->transform().setLocalPosition(bus.wheels[i]);
        visual->transform().setLocalScale(visual->transform().localScale() * scale);
        collider->transform().setLocalPosition(bus.wheels[i] + engine::Vec3(0, lift, 0));
        if (wc) wc->radius = bus.wheelRadius;
    }
    if (auto* vc = root.getComponent<engine::VehicleController>())
        vc->maxSpeed = float(bus.topSpeed) / 3.6f;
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
