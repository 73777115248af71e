#pragma once
// Players run a booted world until the user or the system stops them. The windowed player lives in
// its own library (engine_window) and registers itself from a static initialiser; the headless one
// is built in. A player that is handed a script (`--scenario`) runs it with
// scenario::runScenario, presenting each frame as it goes.
#include <cstdint>
#include <functional>

namespace engine {

class World;

using Player = std::function<int(World&)>;

// The windowed player; returns true so it can initialise a static.
bool registerPlayer(Player player);
// Null when no window backend is linked in.
const Player* windowedPlayer();

// Asked for by SIGINT and SIGTERM (safe to call from a signal handler); every loop that runs
// frames ends at the end of the frame in which it sees it.
void requestStop();
bool stopRequested();
void clearStopRequest();

// Boots the game and runs frames in real time at `fps`, sleeping between them, until a stop is
// requested or `maxFrames` frames have run (0: no limit). Returns the exit status.
int runHeadless(World& world, int fps, int64_t maxFrames);

}  // namespace engine
