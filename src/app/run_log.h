#pragma once
// Where a run's log and crash reports go. A run with a window (the player's) keeps its log in
// $XDG_STATE_HOME/busline/busline.log, the five before it beside it; headless runs (scripts,
// tests, servers) log to standard error only unless --log-file names a file. --log-level decides
// which lines the terminal and the file show; a crash report goes beside the log, or into the
// state folder when there is no log file.
#include "engine/app/app_options.h"

#include <filesystem>

namespace app {

// $XDG_STATE_HOME/busline when XDG_STATE_HOME is an absolute path (XDG says to ignore a relative
// one), else $HOME/.local/state/busline.
std::filesystem::path stateFolder();

// Applies --log-level, opens the log file the run should have (`windowed`: the game opens its
// window) and installs the crash report. A log file that cannot be opened is reported on
// standard error and the game plays on without it.
void startRunLog(const engine::AppOptions& opts, bool windowed);

}  // namespace app
