#include "engine/app/out_of_memory.h"

#include "engine/app/player.h"
#include "engine/base/log.h"
#include "engine/settings/settings_store.h"

#include <LinearMath/btAlignedAllocator.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

namespace engine {

namespace {

// Enough to finish a frame's work and unwind it; a smaller one where even that is not to be had.
constexpr std::size_t kReserveBytes[] = {std::size_t{8} << 20, std::size_t{1} << 20, 128 << 10};
// Kept apart for the very end: the message and the settings file (a few kilobytes).
constexpr std::size_t kLastReserveBytes = 256 << 10;

std::atomic<void*> gReserve{nullptr};
std::atomic<void*> gLastReserve{nullptr};
std::atomic<bool> gOutOfMemory{false};
std::atomic<bool> gReported{false};
std::atomic<bool> gEnding{false};
std::atomic<SettingsStore*> gStore{nullptr};
std::terminate_handler gPreviousTerminate = nullptr;

// Gives a reserve back; false when it is already gone.
bool release(std::atomic<void*>& reserve) {
    void* block = reserve.exchange(nullptr);
    if (!block) return false;
    ::operator delete(block);
    return true;
}

bool releaseReserve() {
    return release(gReserve);
}

// The first failure takes the reserve and lets the allocation try again; the game then stops at
// the end of the frame. With the reserve gone, the allocation throws.
void onFailedAllocation() {
    noteOutOfMemory();
    if (!releaseReserve()) throw std::bad_alloc();
}

[[noreturn]] void endNow() {
    // A second thread that gets here waits for the first one to end the process.
    if (gEnding.exchange(true)) {
        for (;;) ::pause();
    }
    noteOutOfMemory();
    reportOutOfMemory();
    if (SettingsStore* store = gStore.load()) {
        try {
            store->save();
        } catch (...) {
            // Nothing more can be done; the file on disk is still the last finished save.
        }
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

void onTerminate() {
    bool memory = outOfMemory();
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            memory = memory || isOutOfMemory(x);
        } catch (...) {
        }
    }
    if (memory) endNow();
    if (gPreviousTerminate) gPreviousTerminate();
    std::abort();
}

// Bullet checks none of its allocations, and its state is not one to unwind through: a failure
// that the reserve cannot cover ends the game here.
void* bulletAllocate(size_t size) {
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        noteOutOfMemory();
        if (!releaseReserve()) endNow();
    }
}

void bulletFree(void* p) {
    std::free(p);
}

}  // namespace

void installOutOfMemoryHandling() {
    if (!gLastReserve.load()) gLastReserve = ::operator new(kLastReserveBytes, std::nothrow);
    for (std::size_t bytes : kReserveBytes) {
        if (!gReserve.load()) gReserve = ::operator new(bytes, std::nothrow);
    }
    std::set_new_handler(onFailedAllocation);
    std::terminate_handler previous = std::set_terminate(onTerminate);
    if (previous != onTerminate) gPreviousTerminate = previous;
    btAlignedAllocSetCustom(bulletAllocate, bulletFree);
}

void setOutOfMemorySettings(SettingsStore* store) {
    gStore = store;
}

bool outOfMemory() {
    return gOutOfMemory.load();
}

void noteOutOfMemory() {
    gOutOfMemory = true;
    requestStop();
}

bool isOutOfMemory(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) return true;
    if (const auto* s = dynamic_cast<const std::system_error*>(&e)) {
        return s->code() == std::errc::resource_unavailable_try_again ||
               s->code() == std::errc::not_enough_memory;
    }
    return false;
}

void reportOutOfMemory() {
    // What comes after this (the log line, the settings) is all that is left to do.
    release(gReserve);
    release(gLastReserve);
    if (gReported.exchange(true)) return;
    // Written without allocating, so that it gets out whatever else fails.
    static constexpr char kLine[] = "busline: out of memory\n";
    if (::write(STDERR_FILENO, kLine, sizeof kLine - 1) < 0) {
        // The log line below is the other copy.
    }
    try {
        log::error("out of memory: the game ends");
    } catch (...) {
    }
}

}  // namespace engine
