/*
 * Turns the trigger events of one volume into a show, fade and reset cycle for an overlay and its
 * sound. Entry acts at once, while exit starts a chain of delayed calls in which HideSplash
 * schedules ResetSplash. Either reference may be null: start() warns about it and the other half
 * still works.
 */
#include "level/water_fall_splash.h"

#include "core/player_pref_tags.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"

namespace {
constexpr float kHideAfterExit = 1;
constexpr float kResetAfterHide = 5;
// invoke and cancelInvoke find their method by name, so describe registers the operations under
// these same constants.
constexpr const char* kHide = "HideSplash";
constexpr const char* kReset = "ResetSplash";
}  // namespace

void waterFallSplash::describe(engine::TypeBuilder<waterFallSplash>& t) {
    t.field("Splash", &waterFallSplash::Splash)
        .field("Waterfallsound", &waterFallSplash::Waterfallsound)
        .op(kHide, &waterFallSplash::HideSplash)
        .op(kReset, &waterFallSplash::ResetSplash);
}
BUSLINE_COMPONENT(waterFallSplash);

void waterFallSplash::start() {
    const std::string& self = gameObject().path();
    if (!Splash) {
        engine::log::warn(
            "waterFallSplash on '{}': field 'Splash' names no object; no overlay "
            "is shown",
            self);
    } else {
        if (!Splash->getComponent<engine::Image>())
            engine::log::warn(
                "waterFallSplash on '{}': the Splash '{}' has no Image; it is not "
                "reset to opaque",
                self, Splash->path());
        if (!Splash->getComponent<engine::Animator>())
            engine::log::warn(
                "waterFallSplash on '{}': the Splash '{}' has no Animator; it does "
                "not fade",
                self, Splash->path());
    }
    if (!Waterfallsound)
        engine::log::warn(
            "waterFallSplash on '{}': field 'Waterfallsound' names no AudioSource; "
            "the waterfall is silent",
            self);
}

void waterFallSplash::onTriggerEnter(engine::Collider& other) {
    // Only the object tagged "Bus" starts the splash.
    if (!other.gameObject().compareTag("Bus")) return;
    if (Splash) Splash->setActive(true);
    if (Waterfallsound && PlayerPrefTags::isSoundOn) Waterfallsound->play();
    // A pending reset is left alone: it still runs, and the stay brings the overlay back.
    cancelInvoke(kHide);
}

// A ResetSplash left over from an earlier visit may hide the overlay while the bus is inside
// again; the next stay event shows it once more, already opaque.
void waterFallSplash::onTriggerStay(engine::Collider& other) {
    if (other.gameObject().compareTag("Bus") && Splash && !Splash->activeSelf())
        Splash->setActive(true);
}

void waterFallSplash::onTriggerExit(engine::Collider&) {
    invoke(kHide, kHideAfterExit);
}

void waterFallSplash::HideSplash() {
    // Enabling the state machine is what starts the fade; ResetSplash disables it so that the
    // overlay does not fade at the next entry.
    if (Splash)
        if (auto* fade = Splash->getComponent<engine::Animator>()) fade->setEnabled(true);
    if (Waterfallsound) Waterfallsound->stop();
    // Counted from the exit, the fade and silence come at 1 s and this reset at 6 s.
    invoke(kReset, kResetAfterHide);
}

void waterFallSplash::ResetSplash() {
    if (!Splash) return;
    // The fade may have left the image transparent, so full white is restored before the overlay
    // is hidden.
    if (auto* image = Splash->getComponent<engine::Image>()) image->color = {1, 1, 1, 1};
    if (auto* fade = Splash->getComponent<engine::Animator>()) fade->setEnabled(false);
    Splash->setActive(false);
}
