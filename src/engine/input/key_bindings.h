#pragma once
// The player's key bindings: each bindable action (accelerate, brake, steer, gear, pause, the
// dashboard's switches...) has the keys the game ships with and may have keys of the player's
// own, kept in the settings store under "Keys.<action>" as a comma-separated list of key names
// ("W,Up,PadA"). A key drives one action only: binding a key another action holds is refused
// and names that action, unless the caller takes the key over from it.
//
// Actions are declared by whoever offers them (a `KeyControl` with an `action`, the driving
// axes); the first declaration gives the defaults. A stored list that is damaged (an empty or
// overlong name, a name no keyboard or controller key goes by, more than kMaxKeys keys) is
// ignored with one warning, and the defaults hold. Keys are kept as the devices spell them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SettingsStore;

class KeyBindings {
public:
    static constexpr size_t kMaxKeys = 4;
    static constexpr size_t kMaxNameLength = 24;

    explicit KeyBindings(SettingsStore* store = nullptr) : store_(store) {}
    void setStore(SettingsStore* store);

    void declare(std::string_view action, const std::vector<std::string>& defaults);
    bool declared(std::string_view action) const;
    // Declared actions, sorted.
    std::vector<std::string> actions() const;

    // The keys in force: the player's own when stored and sound, else the defaults.
    const std::vector<std::string>& keys(std::string_view action) const;
    const std::vector<std::string>& defaults(std::string_view action) const;
    // The action holding `key` (case does not matter), if any.
    std::optional<std::string> actionOf(std::string_view key) const;

    struct Conflict {
        std::string action;  // the action that holds the key
        std::string key;
    };
    // Puts `key` in place `slot` of the action's keys (appended when slot is past the end, up to
    // kMaxKeys). A key held by another action is refused with that action named, unless
    // `takeOver`, which removes it there. Returns the conflict when refused; a bad key name or an
    // undeclared action is refused with a log line and no conflict.
    std::optional<Conflict> bind(std::string_view action, size_t slot, std::string_view key,
                                 bool takeOver = false, bool* refused = nullptr);
    // Gives the action exactly `keys` (repeats dropped), with the same refusal of keys another
    // action holds as bind().
    std::optional<Conflict> assign(std::string_view action, const std::vector<std::string>& keys,
                                   bool takeOver = false, bool* refused = nullptr);
    // Removes the key in place `slot` (an action may be left without keys).
    void unbind(std::string_view action, size_t slot);
    void reset(std::string_view action);
    void resetAll();

    // A name a keyboard or controller key goes by (see key_names.h), in any case.
    static bool isKeyName(std::string_view name);
    static std::string storeKey(std::string_view action) { return "Keys." + std::string(action); }
    // A list as it is stored: names joined by commas, the comma key itself written "Comma". A
    // list that is not sound (see above) gives nothing.
    static std::optional<std::vector<std::string>> parseList(std::string_view text);
    static std::string joinList(const std::vector<std::string>& keys);

private:
    struct Entry {
        std::vector<std::string> defaults;
        mutable std::optional<std::vector<std::string>> cached;  // what is in force
        mutable std::optional<std::string> cachedFrom;           // the stored text it came from
        mutable bool warned = false;
    };
    const Entry* find(std::string_view action) const;
    Entry* find(std::string_view action);
    void write(std::string_view action, Entry& e, const std::vector<std::string>& keys);

    SettingsStore* store_ = nullptr;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
