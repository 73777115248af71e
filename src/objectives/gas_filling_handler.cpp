#include "objectives/gas_filling_handler.h"

#include "core/cash.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

#include <string>

namespace {

// The bar needs 1 / 0.3, about 3.3 seconds, to fill, which fits within the 5 seconds of the
// filling scene. Changing either number should keep that relation, or the scene ends on a
// part-filled bar.
constexpr float kFillPerSecond = 0.3f;
constexpr float kWaitBeforeFilling = 2;
constexpr float kFillingScene = 5;
constexpr float kSettling = 1;
constexpr float kNoticeSeconds = 4;

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

// Takes `price` from the stored cash only when the cash covers it, so the store never goes below
// zero; false (and nothing written) otherwise. `cash` is what the store holds afterwards.
bool charge(engine::SettingsStore& prefs, int price, int& cash) {
    cash = addCash(prefs.getInt(PrefKeys::XP, 0), 0);
    // Cash equal to the price is enough: 100 passes and leaves 0, while 99 is refused.
    if (cash < price) return false;
    cash = changeCash(prefs, -price);
    return true;
}

}  // namespace

void GasFillingHandler::describe(engine::TypeBuilder<GasFillingHandler>& t) {
    t.field("gasfilling", &GasFillingHandler::gasfilling)
        .required("no filling bar grows")
        .field("gasBar", &GasFillingHandler::gasBar)
        .required("the filling bar is not shown")
        .field("animCamera", &GasFillingHandler::animCamera)
        .required("no filling scene is shown")
        .field("BusCamera", &GasFillingHandler::BusCamera)
        .required("the driving camera is not switched")
        .field("bus", &GasFillingHandler::bus)
        .required("the bus is not held while filling")
        .field("xpText", &GasFillingHandler::xpText)
        .required("the cash is not shown")
        .field("xp", &GasFillingHandler::xp)
        .field("NotEnoughCash", &GasFillingHandler::NotEnoughCash)
        .required("no notice is shown without the cash")
        .field("once", &GasFillingHandler::once)
        .field("price", &GasFillingHandler::price)
        .field("extraSeconds", &GasFillingHandler::extraSeconds);
}
BUSLINE_COMPONENT(GasFillingHandler);

void GasFillingHandler::start() {
    const std::string& self = gameObject().path();
    if (bus && !bus->getComponent<engine::Rigidbody>())
        engine::log::warn(
            "GasFillingHandler on '{}': the bus '{}' has no Rigidbody; it is not "
            "held while filling",
            self, bus->path());
    if (!gameObject().getComponent<engine::BoxCollider>() ||
        !gameObject().getComponent<engine::MeshRenderer>())
        engine::log::warn(
            "GasFillingHandler on '{}': the station needs its own BoxCollider and "
            "MeshRenderer to be closed after filling",
            self);
    if (!GameplayScript::gsh)
        engine::log::warn(
            "GasFillingHandler on '{}': the scene has no GameplayScript; the "
            "station does not fill",
            self);

    xp = world().prefs().getInt(PrefKeys::XP, 0);
    showCash();
    if (gasfilling) gasfilling->setFillAmount(0);
}

void GasFillingHandler::showCash() {
    if (xpText) xpText->text = std::to_string(xp);
}

void GasFillingHandler::holdBus(bool held) {
    if (!bus) return;
    // A kinematic body ignores forces, so the bus stays put however the player drives. Each hold
    // needs its release, or the bus could not be driven on.
    if (auto* body = bus->getComponent<engine::Rigidbody>()) body->setIsKinematic(held);
}

void GasFillingHandler::onTriggerEnter(engine::Collider& other) {
    // A bus driving out and back in (or a second "Bus" collider) while the first filling runs
    // must not fill, add time or charge again.
    if (!other.gameObject().compareTag("Bus") || claimed_ || !GameplayScript::gsh) return;
    startRoutine(filling());
}

void GasFillingHandler::onTriggerStay(engine::Collider& other) {
    if (!other.gameObject().compareTag("Bus") || !gasfilling || !once || xp < price) return;
    if (gasfilling->fillAmount() < 1)
        gasfilling->setFillAmount(gasfilling->fillAmount() +
                                  world().time().deltaTime() * kFillPerSecond);
}

engine::Routine GasFillingHandler::filling() {
    // The store, not a value read at the start of the level: another station may have charged.
    xp = world().prefs().getInt(PrefKeys::XP, 0);
    showCash();
    if (xp < price) {
        // Each visit shows the notice for its full time, not what is left of an earlier one.
        stopRoutine(notice_);
        notice_ = startRoutine(notice());
        co_return;
    }
    claimed_ = true;
    co_await engine::waitSeconds(kWaitBeforeFilling);

    once = true;
    setActive(gasBar, true);
    holdBus(true);
    setActive(animCamera, true);
    setActive(BusCamera, false);
    co_await engine::waitSeconds(kFillingScene);

    if (gasfilling) gasfilling->setFillAmount(0);
    if (GameplayScript* level = GameplayScript::gsh.get()) {
        if (level->GasFiller) level->GasFiller->setFillAmount(1);
        level->totalTime += extraSeconds;
    }
    setActive(animCamera, false);
    holdBus(false);
    if (auto* box = gameObject().getComponent<engine::BoxCollider>()) box->setEnabled(false);
    if (auto* marker = gameObject().getComponent<engine::MeshRenderer>()) marker->setEnabled(false);
    setActive(BusCamera, true);
    co_await engine::waitSeconds(kSettling);

    once = false;
    // The price is taken last, after the fuel and the time have been given.
    if (!charge(world().prefs(), price, xp))
        engine::log::warn(
            "GasFillingHandler on '{}': the cash ({}) no longer covers the price; "
            "nothing is charged",
            gameObject().path(), xp);
    showCash();
    setActive(gasBar, false);
}

engine::Routine GasFillingHandler::notice() {
    // Stopping this routine during its wait skips the hiding below, so whoever stops it has to
    // start it again. With visits at 0 and 3 seconds the notice goes at 7, not at 4.
    setActive(NotEnoughCash, true);
    co_await engine::waitSeconds(kNoticeSeconds);
    setActive(NotEnoughCash, false);
}
