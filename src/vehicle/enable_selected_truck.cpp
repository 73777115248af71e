#include "vehicle/enable_selected_truck.h"

#include "core/bus_model.h"
#include "core/pref_keys.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "objectives/arrow_handler_script.h"

void enableSelectedTruck::describe(engine::TypeBuilder<enableSelectedTruck>& t) {
    t.field("TruckMeshes", &enableSelectedTruck::TruckMeshes)
        .field("InnerView", &enableSelectedTruck::InnerView)
        .field("checkInColliders", &enableSelectedTruck::checkInColliders)
        .field("ArrowTarget", &enableSelectedTruck::ArrowTarget)
        .field("currentTruck", &enableSelectedTruck::currentTruck)
        .field("alreadyActive", &enableSelectedTruck::alreadyActive);
}
BUSLINE_COMPONENT(enableSelectedTruck);

void enableSelectedTruck::setZones(bool on) {
    for (const ObjectRef& o : checkInColliders)
        if (o)
            if (auto* box = o->getComponent<engine::BoxCollider>()) box->setEnabled(on);
}

void enableSelectedTruck::onEnable() {
    setZones(true);
    currentTruck = BusModel::selected(world().prefs());
    if (TruckMeshes && TruckMeshes->activeInHierarchy()) {
        alreadyActive = true;
    } else {
        if (TruckMeshes) TruckMeshes->setActive(true);
        if (InnerView) InnerView->setActive(false);
        alreadyActive = false;
    }
    if (ArrowTarget)
        if (auto* arrow = ArrowTarget->getComponent<ArrowHandlerScript>())
            arrow->ChangeTargetTransform();
}

void enableSelectedTruck::onDisable() {
    if (!alreadyActive) {
        if (TruckMeshes) TruckMeshes->setActive(false);
        if (InnerView) InnerView->setActive(true);
    }
    setZones(false);
}
