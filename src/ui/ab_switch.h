#pragma once
// A two-way toggle built on two animators: one press slides the panel to its target marker and
// turns the button's image forward, the next slides it back to its start marker and turns the
// image back.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "ui/ui_animator.h"

class AbSwitch : public engine::Component {
  public:
    engine::Ref<UIAnimator> BtnImage;
    engine::Ref<UIAnimator> AbPanel;
    bool Switch = false;  // false: the next press plays the forward animations

    void AbBtn();
    static void describe(engine::TypeBuilder<AbSwitch>& t);
};
