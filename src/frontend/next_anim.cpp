/*
 * Turns a list of operation names into timed calls that set off widget animations. Enabling the
 * object walks the chain and schedules each known name. When its time comes, the operation looks
 * up its widget and hands it to startOn(), which sets the Animator's flag. A missing widget or
 * Animator costs only a debug line, so the rest of the chain still runs.
 */
#include "frontend/next_anim.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/scene/world.h"
#include "frontend/main_menu_script.h"

void NextAnim::onEnable() {
    for (size_t i = 0; i < chain.size(); ++i) {
        if (!typeInfo().op(chain[i])) {
            engine::log::warn("NextAnim on '{}': 'chain[{}]' names no operation '{}'",
                              gameObject().path(), i, chain[i]);
            continue;
        }
        // The delay comes from the entry's index: at 0.08 seconds, entries 0, 1 and 2 run after 0,
        // 0.08 and 0.16. An unknown name is skipped but keeps its slot, so the later ones do not
        // move up.
        invoke(chain[i], interval * float(i));
    }
}

void NextAnim::startOn(engine::GameObject* widget, const char* name) {
    if (!widget) {
        engine::log::debug("NextAnim: no active object '{}' to start", name);
        return;
    }
    auto* animator = widget->getComponent<engine::Animator>();
    if (!animator) {
        engine::log::debug("NextAnim: '{}' has no Animator", widget->path());
        return;
    }
    animator->setBool("start", true);
}

void NextAnim::startNamed(const char* name) { startOn(world().find(name), name); }

void NextAnim::PlayAnim() {
    // Both references are tested before get(); a null goes on to startOn(), which logs it.
    startOn(mainMenu && mainMenu->PlayButton ? mainMenu->PlayButton.get() : nullptr,
            "PlayButton");
}
void NextAnim::CarSelectionAnim() { startNamed("carselection"); }
void NextAnim::RateAnim() { startNamed("rate"); }
void NextAnim::LogoAnim() { startNamed("RateLogo"); }
void NextAnim::LikeButtonAnim() { startNamed("RateButton"); }
void NextAnim::NotNowButtonAnim() { startNamed("NotnowButton"); }
void NextAnim::FeedbackButtonAnim() { startNamed("FeedBackButton"); }
void NextAnim::LevelSelectionSelectButton() { startNamed("Selectbutton"); }
void NextAnim::LevelBackBtnanim() { startNamed("backButton"); }

void NextAnim::rightleftbuttonanim() {
    // Looked up here and not through startNamed(), so a missing arrow passes without a debug line.
    if (engine::GameObject* left = world().find("Left")) startOn(left, "Left");
    if (engine::GameObject* right = world().find("Right")) startOn(right, "Right");
}

void NextAnim::PlayScrollSound() {
    engine::GameObject* o = world().find("ScrollSound");
    if (!o) return;
    if (auto* s = o->getComponent<engine::AudioSource>()) s->play();
}

void NextAnim::describe(engine::TypeBuilder<NextAnim>& t) {
    // These operation names are what the chain entries are matched against, so renaming one makes
    // onEnable() warn and skip it. MoreAnim has an empty body: naming it uses up a slot and starts
    // nothing.
    t.field("mainMenu", &NextAnim::mainMenu)
        .field("chain", &NextAnim::chain)
        .field("interval", &NextAnim::interval)
        .op("PlayAnim", &NextAnim::PlayAnim)
        .op("CarSelectionAnim", &NextAnim::CarSelectionAnim)
        .op("RateAnim", &NextAnim::RateAnim)
        .op("LogoAnim", &NextAnim::LogoAnim)
        .op("LikeButtonAnim", &NextAnim::LikeButtonAnim)
        .op("NotNowButtonAnim", &NextAnim::NotNowButtonAnim)
        .op("FeedbackButtonAnim", &NextAnim::FeedbackButtonAnim)
        .op("LevelSelectionSelectButton", &NextAnim::LevelSelectionSelectButton)
        .op("rightleftbuttonanim", &NextAnim::rightleftbuttonanim)
        .op("LevelBackBtnanim", &NextAnim::LevelBackBtnanim)
        .op("PlayScrollSound", &NextAnim::PlayScrollSound)
        .op("MoreAnim", &NextAnim::MoreAnim);
}

BUSLINE_COMPONENT(NextAnim);
