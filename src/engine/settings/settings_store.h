#pragma once
// The game's persisted key/value store: player progress, options and small flags that must survive
// a restart. Reads are map lookups (they happen many times per frame); writes only touch memory
// and tick() persists them at most once a second, so a component may write every frame.
//
// It keeps its keys in one file, or split in two (the player's own store on the desktop): the
// options (isOptionKey) in one and the progress in the other, each file loaded, locked, backed
// up, saved and set aside on its own, so that a damaged or deleted options file never costs
// progress, nor the other way round. Callers see one store either way.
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

    // The two files of a split store, and the one file that earlier versions kept everything in.
    struct Files {
        std::filesystem::path options;
        std::filesystem::path progress;
        // Moved over at the first start: while it exists, a half whose file was never written
        // (neither it nor its backup exists) takes its keys from it. Once both halves are saved it
        // is renamed to "<single>.migrated" (never deleted). Empty: nothing to move.
        std::filesystem::path single;
    };
    // Each half as the one file above. A key found in the other half's file (one that changed
    // halves between versions) moves to its own half. The halves' folders that are missing, the
    // ones above them included, are created with mode 0700.
    explicit SettingsStore(Files files);
    // Writes pending changes, volatile ones included, and releases the lock.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The player's files: $XDG_CONFIG_HOME/busline/options.json and
    // $XDG_DATA_HOME/busline/progress.json, moved over from $XDG_DATA_HOME/busline/prefs.json;
    // ~/.config and ~/.local/share where those are unset, empty or relative.
    static Files defaultFiles();

    enum class Half { Progress, Options };
    bool split() const { return parts_.size() > 1; }
    // The file, or the progress file of a split store.
    const std::filesystem::path& path() const { return parts_[0].file; }
    // The file that keeps `half` (the one file when the store is not split).
    const std::filesystem::path& path(Half half) const { return part(half).file; }
    // Every file the store keeps: the one, or the options file and the progress file.
    std::vector<std::filesystem::path> files() const;
    // True when nothing is ever written (see the constructor): no file of the store is.
    bool memoryOnly() const;
    bool memoryOnly(Half half) const { return part(half).memoryOnly(); }
    // Another copy of the game held a file's lock when this store opened it; holderPid() is
    // that copy's process id, 0 when it did not say.
    bool heldElsewhere() const;
    int holderPid() const;
    // The file whose lock that copy holds (empty when none is held elsewhere).
    std::filesystem::path heldPath() const;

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
    bool dirty() const;
    // Saves completed by this instance (each writes the files that changed and their .bak).
    int saveCount() const { return saveCount_; }

  private:
    using Values = std::map<std::string, StoredValue, std::less<>>;

    // One file of the store and what it holds.
    struct Part {
        std::filesystem::path file;
        Values values;
        // Keys of the other half found in this file that could not move there (a half that may
        // not be written): saved back as they were, and not read.
        Values strays;
        // An upper bound of the size of the file the next save writes, kept within kMaxFileBytes.
        std::size_t fileBytes = 0;
        bool dirty = false;
        bool durableDirty = false;
        // The last save wrote the file but not its backup; the next save tries again.
        bool backupStale = false;
        // The backup path is something other than a regular file: it is neither read nor replaced.
        bool backupBlocked = false;
        bool noWrites = false;
        bool heldElsewhere = false;
        int holderPid = 0;
        // The file whose lock another copy holds: this one, or the single file moved over.
        std::filesystem::path heldFile;
        int lockFd = -1;
        // A folder that cannot be listed is not synced after a save; said once.
        bool unsyncedReported = false;
        // Neither the file nor its backup existed when it was loaded.
        bool fresh = false;

        bool memoryOnly() const { return file.empty() || noWrites; }
    };

    const Part& part(Half half) const { return parts_[split() && half == Half::Options ? 1 : 0]; }
    Part& partFor(std::string_view key);
    const Part& partFor(std::string_view key) const;
    // The part a key belongs to and the key's place in it (its end when it holds no such key).
    std::pair<const Part*, Values::const_iterator> find(std::string_view key) const;
    bool store(std::string_view key, StoredValue v);
    void changed(Part& p, std::string_view key);
    void open(Part& p);
    void load(Part& p);
    void settleStrays();
    void moveOver(const std::filesystem::path& single);
    static void releaseLock(Part& p);
    bool savePart(Part& p);
    bool writeFiles(Part& p);

    std::vector<Part> parts_;
    std::set<std::string, std::less<>> volatile_;
    std::string lastRefusal_;
    int saveCount_ = 0;
    // The tick clock: the last time seen, and when the last save was attempted on it. Until the
    // first tick there is no clock, and the first tick starts the one-second wait.
    std::optional<double> lastTick_;
    std::optional<double> lastSaveAttempt_;
};

}  // namespace engine
