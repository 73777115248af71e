#include "vehicle/vehicle_handover.h"

#include "engine/base/log.h"
#include "engine/registry/field_codec.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"
#include "objectives/arrow_handler_script.h"
#include "objectives/joint_script.h"
#include "vehicle/bus_standard_input.h"

#include <functional>
#include <string>
#include <typeindex>

void VehicleHandover::describe(engine::TypeBuilder<VehicleHandover>& t) {
    t.op("ChangeFinalTruck", &VehicleHandover::ChangeFinalTruck)
        .op("ResetVals", &VehicleHandover::ResetVals);
}
BUSLINE_COMPONENT(VehicleHandover);

namespace {

using engine::Component;
using engine::GameObject;

bool within(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

void letGo(GameObject* vehicle) {
    auto* input = vehicle ? vehicle->getComponent<BusStandardInput>() : nullptr;
    if (!input) return;
    input->AcceleratorReleased();
    input->BrakeReleased();
    input->LeftReleased();
    input->RightReleased();
}

// Pairs each part of `from` with the part of `to` at the same path below it, and each of their
// components with the component of the same type and rank on the counterpart.
void pairParts(GameObject& from, GameObject& to, engine::RefRemap& remap) {
    remap.objects[&from] = &to;
    std::map<std::type_index, int> seen;
    for (auto& c : from.components()) {
        const std::type_index type = typeid(*c);
        int rank = seen[type]++;
        for (auto& d : to.components()) {
            if (typeid(*d) != type) continue;
            if (rank-- == 0) {
                remap.components[c.get()] = d.get();
                break;
            }
        }
    }
    for (auto& child : from.children())
        for (auto& other : to.children())
            if (other->name() == child->name()) {
                pairParts(*child, *other, remap);
                break;
            }
}

// The lone trailer a vehicle's hitch is still waiting for, if it has one.
GameObject* trailerToHitch(GameObject& vehicle) {
    for (JointScript* hitch : vehicle.getComponentsInChildren<JointScript>())
        if (!hitch->isJoint && hitch->Back && hitch->Back->activeInHierarchy())
            return hitch->Back.get();
    return nullptr;
}

void forEachObject(GameObject& o, const std::function<void(GameObject&)>& f) {
    f(o);
    for (auto& child : o.children()) forEachObject(*child, f);
}

}  // namespace

GameObject* VehicleHandover::driven() const {
    if (GameplayScript* controller = GameplayScript::gsh.get(); controller && controller->BUS)
        return controller->BUS.get();
    return world().findIncludingInactive("Bus");
}

void VehicleHandover::ResetVals() {
    letGo(driven());
}

void VehicleHandover::ChangeFinalTruck() {
    if (!takeOverShown())
        engine::log::info("VehicleHandover: no new vehicle is shown; the driving stays with '{}'",
                          driven() ? driven()->path() : std::string("nothing"));
}

bool VehicleHandover::takeOverShown() {
    GameObject* now = driven();
    for (BusStandardInput* input : world().findObjectsOfType<BusStandardInput>()) {
        GameObject& candidate = input->gameObject();
        if (&candidate == now || !input->isActiveAndEnabled()) continue;
        if (!takeOver(candidate)) return false;
        // The level's objective step is done: the guidance turns to what is left, the trailer
        // the new vehicle's tow pin is still to meet (a switch bay before a hitch), or else the
        // destination.
        if (auto* arrow = world().findObjectOfType<ArrowHandlerScript>()) {
            if (GameObject* trailer = trailerToHitch(candidate))
                arrow->target = trailer;
            else
                arrow->ChangeTargetTransform();
        }
        return true;
    }
    return false;
}

bool VehicleHandover::takeOver(GameObject& next) {
    GameObject* old = driven();
    auto* nextInput = next.getComponent<BusStandardInput>();
    if (!nextInput || old == &next) return false;
    auto* oldInput = old ? old->getComponent<BusStandardInput>() : nullptr;
    letGo(old);
    if (oldInput) {
        nextInput->gearFactor = oldInput->gearFactor;
        nextInput->wheelMode = oldInput->wheelMode;
    }
    if (old) {
        // The guidance arrow rides on the driven vehicle.
        if (GameObject* arrow = old->transform().find("GuidanceArrow")) {
            const engine::Vec3 local = arrow->transform().localPosition();
            arrow->transform().setParent(&next, false);
            arrow->transform().setLocalPosition(local);
        }
        engine::RefRemap remap;
        pairParts(*old, next, remap);
        // What the new vehicle lacks of the scene (the steering wheel on the HUD...) it takes
        // from the old one's components.
        for (auto& [from, to] : remap.components) {
            if (!within(&to->gameObject(), &next)) continue;
            for (const engine::FieldInfo& f : to->typeInfo().fields) {
                if (!f.isReference || f.isArray || f.isReadOnly || !f.target) continue;
                GameObject* theirs = f.target(*from, -1);
                if (f.target(*to, -1) || !theirs || within(theirs, old)) continue;
                f.copy(*from, const_cast<Component&>(*to), engine::RefRemap{});
            }
        }
        // Everything else in the scene that pointed at the old vehicle now points at the new;
        // what pointed at a part the new vehicle has no counterpart for (the bus's siren lamps,
        // its passenger bodies) lets go of it, so no switch works the vehicle left behind.
        forEachObject(*old, [&](GameObject& part) {
            if (!remap.objects.count(&part)) remap.objects[&part] = nullptr;
            for (auto& c : part.components())
                if (!remap.components.count(c.get())) remap.components[c.get()] = nullptr;
        });
        for (auto& root : world().roots())
            forEachObject(*root, [&](GameObject& o) {
                if (within(&o, old) || within(&o, &next)) return;
                for (auto& c : o.components())
                    for (const engine::FieldInfo& f : c->typeInfo().fields)
                        if (f.isReference && !f.isReadOnly) f.copy(*c, *c, remap);
            });
    }
    if (GameplayScript* controller = GameplayScript::gsh.get()) controller->BUS = &next;
    engine::log::info("VehicleHandover: the driving moves from '{}' to '{}'",
                      old ? old->path() : std::string("nothing"), next.path());
    return true;
}
