#include "level/desktop_manners.h"

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "level/gameplay_script.h"

namespace {

bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

// A dialog of the level is up, so the player needs the pointer (and a pause would stack on it).
bool dialogUp(const GameplayScript& g) {
    for (const auto* d : {&g.pauseDialog, &g.ObjectiveDialog, &g.LevelFailDialog, &g.LevelFailFuelDialog,
                          &g.LevelCompleteDialog, &g.WatchVideoDialogue})
        if (shown(*d)) return true;
    return false;
}

}  // namespace

void keepDesktopManners(GameplayScript& g) {
    engine::Input& input = g.world().system<engine::Input>();
    const bool driving = g.IsGameStarted && !g.hasEnded() && !g.isGameComplete && !dialogUp(g);
    if (driving && input.focusLost()) {
        g.pauseButtonClicked();
        input.setPointerWanted(true);
        return;
    }
    input.setPointerWanted(!driving);
}

void releaseDesktopManners(engine::World& world) { world.system<engine::Input>().setPointerWanted(true); }
