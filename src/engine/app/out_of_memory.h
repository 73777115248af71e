#pragma once
// Running out of memory ends the game cleanly: "out of memory" on the terminal and in the log,
// the settings saved as they were, exit status 1; never an abort or a crash.
//
// A reserve set aside at the start is given back at the first failed allocation, so that the
// frame it happened in can finish (or unwind) and the settings can still be saved; the frame
// loops then stop at the end of that frame, as for SIGTERM (stopRequested()). An allocation that
// fails once the reserve is gone throws std::bad_alloc, which main and the players catch at the
// frame and boot boundaries. Where nothing can catch it (a destructor, a noexcept function) or
// where the allocation is not ours to unwind (inside Bullet), the game ends on the spot the same
// way: message, settings saved, exit 1.
#include <exception>

namespace engine {

class SettingsStore;

// Sets the reserve aside and installs the new-handler, the terminate handler and Bullet's
// allocator. Once, at the start of main.
void installOutOfMemoryHandling();
// The settings to save when the game has to end on the spot; null when there are none.
void setOutOfMemorySettings(SettingsStore* store);

// Whether an allocation of this process has failed.
bool outOfMemory();
// Records a failure the caller caught (a std::bad_alloc, a C library's null pointer).
void noteOutOfMemory();
// Whether `e` is running out of memory: std::bad_alloc, or a thread that could not get a stack.
bool isOutOfMemory(const std::exception& e);
// Prints "out of memory" on the terminal and in the log, once per process, after giving back
// what is left of the reserve for the settings to be saved.
void reportOutOfMemory();

}  // namespace engine
