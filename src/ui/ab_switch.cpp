/*
 * Alternates two animators between forward and back. Switch flips even if either is unset, and a
 * scene that saves it as true makes the first press play back.
 */
#include "ui/ab_switch.h"

void AbSwitch::AbBtn() {
    if (!Switch) {
        if (BtnImage) BtnImage->Rotate();
        if (AbPanel) AbPanel->Move();
        Switch = true;
    } else {
        if (BtnImage) BtnImage->RotateBack();
        if (AbPanel) AbPanel->MoveBack();
        Switch = false;
    }
}

void AbSwitch::describe(engine::TypeBuilder<AbSwitch>& t) {
    t.field("BtnImage", &AbSwitch::BtnImage)
        .field("AbPanel", &AbSwitch::AbPanel)
        .field("Switch", &AbSwitch::Switch)
        .op("AbBtn", &AbSwitch::AbBtn);
}

BUSLINE_COMPONENT(AbSwitch);
