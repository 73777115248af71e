/*
 * Holds a level still while its window is in the background and decides each frame whether the
 * pointer is wanted. LevelFreeze, a world system, keeps the state between frames: the first
 * unfocused frame records the time scale and the playing sounds, and the first focused one puts
 * them back. The per-frame call acts on the change of focus, while the release call undoes a
 * freeze that is still in force when the level goes.
 */
#include "level/desktop_manners.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/settings/settings_store.h"
#include "level/gameplay_script.h"
#include "publisher/constant.h"

#include <vector>

namespace {

bool shown(const engine::Ref<engine::GameObject>& o) {
    return o && o->activeInHierarchy();
}

// A dialog of the level is up, so the player needs the pointer.
bool dialogUp(const GameplayScript& g) {
    for (const auto* d : {&g.pauseDialog, &g.ObjectiveDialog, &g.LevelFailDialog,
                          &g.LevelFailFuelDialog, &g.LevelCompleteDialog, &g.WatchVideoDialogue})
        if (shown(*d)) return true;
    return false;
}

// The level frozen while the window is away: the time scale it had, and the sounds it stopped.
class LevelFreeze : public engine::WorldSystem {
  public:
    static constexpr int kOrder = engine::system_order::kGame;
    explicit LevelFreeze(engine::World& world) : world_(world) {}

    bool frozen() const { return frozen_; }

    // Must not run twice in a row: the second call would record the 0 set here as the scale to
    // restore, so the caller asks frozen() first.
    void freeze(bool reported) {
        frozen_ = true;
        reported_ = reported;
        engine::Time& time = world_.time();
        scale_ = time.timeScale();
        time.setTimeScale(0);
        paused_.clear();
        // Sources that are silent now are not remembered, so thaw() cannot start them.
        for (engine::AudioSource* s : world_.system<engine::AudioSystem>().sources())
            if (s->isPlaying()) {
                s->pause();
                paused_.emplace_back(s);
            }
        if (reported_) Constant::instance().changeState(4);
        // The player may well quit from the other window: what the frames wrote is kept now.
        world_.prefs().save();
        engine::log::info("level: the window lost the focus; the level is frozen");
    }

    void thaw() {
        if (!frozen_) return;
        frozen_ = false;
        world_.time().setTimeScale(scale_);
        // A source may be destroyed during the freeze, hence the test of each Ref.
        for (auto& s : paused_)
            if (s) s->unPause();
        paused_.clear();
        // The resume is reported only if this freeze reported a pause.
        if (reported_) Constant::instance().changeState(5);
        engine::log::info("level: the focus is back; the level goes on");
    }

  private:
    engine::World& world_;
    bool frozen_ = false;
    bool reported_ = false;
    float scale_ = 1;
    std::vector<engine::Ref<engine::AudioSource>> paused_;
};

}  // namespace

void keepDesktopManners(GameplayScript& g) {
    engine::Input& input = g.world().system<engine::Input>();
    auto& freeze = g.world().system<LevelFreeze>();
    const bool driving = g.IsGameStarted && !g.hasEnded() && !g.isGameComplete && !dialogUp(g);
    if (!input.focused()) {
        // Unlike `driving`, this ignores dialogs.
        if (!freeze.frozen()) freeze.freeze(g.IsGameStarted && !g.hasEnded() && !g.isGameComplete);
        input.setPointerWanted(true);
        return;
    }
    freeze.thaw();
    input.setPointerWanted(!driving);
}

void releaseDesktopManners(engine::World& world) {
    if (auto* freeze = world.findSystem<LevelFreeze>()) freeze->thaw();
    world.system<engine::Input>().setPointerWanted(true);
}
