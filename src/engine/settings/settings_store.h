#pragma once
// The game's persisted key/value store: player progress, options and small flags that must survive
// a restart. Reads are map lookups (they happen many times per frame); writes only touch memory
// and tick() persists them at most once a second, so a component may write every frame.
//
// Keys marked volatile (a value rewritten every frame, such as a speed) never make tick() write
// the disk on their own: they go out with the next save of a durable change or at the natural
// save points (scene change, pause, quit, focus loss), which call save().
//
// Saves are durable and atomic: a process killed at any moment leaves either the previous or the
// new contents on disk, never a mix. A file that was read and fails to load is set aside under a
// ".damaged-<timestamp>" name rather than overwritten; one that cannot be read at all, or may not
// be written, is left as it is and the store keeps its values in memory only.
//
// One copy of the game writes a settings file at a time: the store holds an advisory lock on
// "<file>.lock" while it lives. A store opened on a file another copy holds reads it and writes
// nothing (heldElsewhere()). See docs/settings.md.
//
// Not thread-safe: the main loop owns the store.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore {
  public:
    using StoredValue = std::variant<int32_t, float, std::string>;

    // Far above anything the game keeps (a few dozen short keys), low enough that a runaway
    // writer or a foreign file cannot stall a launch or every save. A file over them is damaged;
    // a write over them is refused.
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxKeys = 10000;
    static constexpr std::size_t kMaxKeyBytes = 1024;
    static constexpr std::size_t kMaxStringBytes = std::size_t{64} << 10;
    // Objects and arrays in the file nested deeper than this make it damaged.
    static constexpr int kMaxDepth = 128;

    // Takes the file's lock and loads it at once. A missing file is an empty store; a damaged
    // one is set aside and the last good copy (<file>.bak) is used if it loads. The store keeps
    // its values in memory only, touching no file, when the path is not a regular file (a FIFO,
    // a folder, a device), when the file cannot be read (permission denied, an I/O error; the
    // backup is read if it can be) or is read-only, and when another copy holds the lock.
    // An empty path keeps the values in memory only. Running out of memory while loading throws
    // std::bad_alloc and leaves the files as they are.
    explicit SettingsStore(std::filesystem::path file);
    // Writes pending changes, volatile ones included, and releases the lock.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_DATA_HOME/busline/prefs.json, else $HOME/.local/share/busline/prefs.json.
    static std::filesystem::path defaultPath();
    const std::filesystem::path& path() const { return file_; }
    // True when nothing is ever written (see the constructor).
    bool memoryOnly() const { return file_.empty() || memoryOnly_; }
    // Another copy of the game held the file's lock when this store opened it; holderPid() is
    // that copy's process id, 0 when it did not say.
    bool heldElsewhere() const { return heldElsewhere_; }
    int holderPid() const { return holderPid_; }

    // A missing key, or a key holding another type, yields `def`.
    int32_t getInt(std::string_view key, int32_t def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = "") const;
    std::optional<StoredValue> get(std::string_view key) const;

    // A write replaces whatever the key held, whatever its type. Writing the value a key already
    // holds changes nothing and does not make the store dirty. A write over the limits above
    // (key or string too long, one key too many, a file that would outgrow kMaxFileBytes) is
    // refused with a logged error and returns false.
    bool setInt(std::string_view key, int32_t v);
    // NaN and infinities cannot be stored as JSON: they are refused with a logged error.
    bool setFloat(std::string_view key, float v);
    // Invalid UTF-8 is stored with each bad sequence replaced by U+FFFD (and a logged warning),
    // so it can never make a later save fail. Keys get the same treatment.
    bool setString(std::string_view key, std::string_view v);
    // Why the last refused write was refused.
    const std::string& lastRefusal() const { return lastRefusal_; }
    // Adds `delta` to the int under `key` (`def` when it holds none), stopping at the ends of the
    // 32-bit range instead of wrapping, and returns what the key then holds.
    int32_t addInt(std::string_view key, int32_t delta, int32_t def = 0);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    std::vector<std::string> keys() const;  // sorted

    // Changes to `key` alone no longer make tick() save; reads still see every write at once.
    void setVolatile(std::string_view key);

    // Durable save if anything changed since the last save (volatile keys included), or if the
    // last backup could not be written; true when there was nothing to do. Returns false and
    // logs on I/O failure (the changes stay pending); never throws.
    bool save();
    // Durable save whether or not anything changed.
    bool saveNow();
    // Call every frame with a monotonic real clock in seconds. Saves when a durable change is
    // pending and at least one second has passed since the last save attempt, so a failing disk
    // is retried once a second.
    void tick(double realSeconds);

    // Anything not yet on disk, volatile changes included.
    bool dirty() const { return dirty_; }
    // Saves completed by this instance (each writes the file and its .bak).
    int saveCount() const { return saveCount_; }

  private:
    using Values = std::map<std::string, StoredValue, std::less<>>;

    Values::const_iterator find(std::string_view key) const;
    bool store(std::string_view key, StoredValue v);
    void changed(std::string_view key);
    void load();
    void releaseLock();
    bool writeFiles();

    std::filesystem::path file_;
    Values values_;
    std::set<std::string, std::less<>> volatile_;
    // An upper bound of the size of the file the next save writes, kept within kMaxFileBytes.
    std::size_t fileBytes_ = 0;
    bool dirty_ = false;
    bool durableDirty_ = false;
    // The last save wrote the file but not its backup; the next save tries again.
    bool backupStale_ = false;
    // The backup path is something other than a regular file: it is neither read nor replaced.
    bool backupBlocked_ = false;
    bool memoryOnly_ = false;
    bool heldElsewhere_ = false;
    int holderPid_ = 0;
    int lockFd_ = -1;
    // A folder that cannot be listed is not synced after a save; said once.
    bool unsyncedReported_ = false;
    std::string lastRefusal_;
    int saveCount_ = 0;
    // The tick clock: the last time seen, and when the last save was attempted on it. Until the
    // first tick there is no clock, and the first tick starts the one-second wait.
    std::optional<double> lastTick_;
    std::optional<double> lastSaveAttempt_;
};

}  // namespace engine
