/*
 * Keeps, for each declared action, its default keys and a cached list of the keys in force, which
 * follows the text in the settings store. keys() is the central reader: it compares the stored
 * text with the text the cache came from and parses again only on a difference. The editing
 * methods work on a copy of that list and hand the result to write(), which updates cache and
 * store together. Having no stored text means the defaults apply, while an empty stored text means
 * the action has no keys. Actions must be declared before they can be bound.
 */
#include "engine/input/key_bindings.h"

#include "engine/input/key_names.h"
#include "engine/base/log.h"
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// The casts matter because std::tolower is undefined for negative char values.
bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool holds(const std::vector<std::string>& keys, std::string_view key) {
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return sameKey(k, key); });
}

// The comma key is written "Comma" in a stored list, whose keys commas separate.
constexpr std::string_view kCommaName = "Comma";

// An empty list gives an empty text, which parseList() reads back as no keys. The list "A" and ","
// becomes "A,Comma".
std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : ",") + (k == "," ? std::string(kCommaName) : k);
    return out;
}

}  // namespace

std::optional<std::vector<std::string>> KeyBindings::parseList(std::string_view text) {
    std::vector<std::string> keys;
    size_t start = 0;
    if (text.empty()) return keys;  // the player left the action without keys
    // The bound includes size() so that a trailing comma is seen: "Up," leaves an empty last name,
    // which isKeyName() rejects. For "Up,W" start goes 0, 3, 5 and the loop ends.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        std::string_view name = text.substr(start, comma - start);
        if (sameKey(name, kCommaName)) name = ",";
        // One bad or repeated name rejects the whole text, so "Up,up" is no list. The caller then
        // falls back to the defaults rather than to half a list.
        if (!KeyBindings::isKeyName(name) || holds(keys, name)) return std::nullopt;
        keys.push_back(*canonicalKeyName(name));
        start = comma + 1;
    }
    if (keys.size() > KeyBindings::kMaxKeys) return std::nullopt;
    return keys;
}

std::string KeyBindings::joinList(const std::vector<std::string>& keys) { return joined(keys); }

namespace {
// Lets defaults() and keys() return a reference for an undeclared action too.
const std::vector<std::string> kNone;
}  // namespace

bool KeyBindings::isKeyName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f;
    });
    return printable && canonicalKeyName(name).has_value();
}

void KeyBindings::setStore(SettingsStore* store) {
    store_ = store;
    // Clearing the cache makes the next keys() call read the new store, even where its text equals
    // the old one.
    for (auto& [_, e] : entries_) e.cached.reset();
}

void KeyBindings::declare(std::string_view action, const std::vector<std::string>& defaults) {
    // The first declaration stands; a later one for the same action changes nothing.
    if (action.empty() || find(action)) return;
    Entry e;
    for (const auto& k : defaults)
        if (isKeyName(k) && !holds(e.defaults, k)) e.defaults.push_back(*canonicalKeyName(k));
    entries_.emplace(std::string(action), std::move(e));
}

bool KeyBindings::declared(std::string_view action) const { return find(action) != nullptr; }

std::vector<std::string> KeyBindings::actions() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : entries_) out.push_back(name);
    return out;
}

const KeyBindings::Entry* KeyBindings::find(std::string_view action) const {
    auto it = entries_.find(action);
    return it == entries_.end() ? nullptr : &it->second;
}

KeyBindings::Entry* KeyBindings::find(std::string_view action) {
    auto it = entries_.find(action);
    return it == entries_.end() ? nullptr : &it->second;
}

const std::vector<std::string>& KeyBindings::defaults(std::string_view action) const {
    const Entry* e = find(action);
    return e ? e->defaults : kNone;
}

const std::vector<std::string>& KeyBindings::keys(std::string_view action) const {
    const Entry* e = find(action);
    if (!e) return kNone;
    // The store may change under us (a script, a second dialog): what is in force follows the
    // stored text, parsed again only when that text changed.
    const std::string key = storeKey(action);
    std::optional<std::string> stored;
    // The fallback is a control character, which isKeyName() refuses, so it leads to the defaults.
    // An empty fallback would instead mean an action without keys.
    if (store_ && store_->hasKey(key)) stored = store_->getString(key, "\x01");
    // Both sides are optional, so a text that appears, changes or disappears in the store triggers
    // a refresh. Without a store both stay empty and the cache set by write() remains in force.
    if (!e->cached || stored != e->cachedFrom) {
        e->cached = e->defaults;
        e->cachedFrom = stored;
        if (stored) {
            const std::string& text = *stored;
            if (auto own = parseList(text)) {
                e->cached = std::move(*own);
            } else if (!e->warned) {
                // Set once per action, so further unreadable texts for it fall back to the
                // defaults without another log line.
                e->warned = true;
                log::warn("settings: the keys stored for '{}' are not a list of key names; using {}",
                          std::string(action), joined(e->defaults));
            }
        }
    }
    // The reference points into the cache, which a later write() or refresh changes. Callers that
    // edit the list must copy it first.
    return *e->cached;
}

std::optional<std::string> KeyBindings::actionOf(std::string_view key) const {
    // Goes through keys() rather than the cache, so a change in the store is noticed here as well.
    for (const auto& [name, _] : entries_)
        if (holds(keys(name), key)) return name;
    return std::nullopt;
}

void KeyBindings::write(std::string_view action, Entry& e, const std::vector<std::string>& keys) {
    e.cached = keys;
    e.cachedFrom.reset();
    if (!store_) return;
    // Defaults are stored as the absence of a setting. The comparison includes order, so the same
    // keys in another order are stored as the player's own list.
    if (keys == e.defaults) {
        store_->deleteKey(storeKey(action));
    } else {
        // Remembering the exact text written keeps the next keys() call from parsing it again.
        e.cachedFrom = joined(keys);
        store_->setString(storeKey(action), *e.cachedFrom);
    }
}

std::optional<KeyBindings::Conflict> KeyBindings::bind(std::string_view action, size_t slot,
                                                       std::string_view key, bool takeOver, bool* refused) {
    // Set to true up front so that each early return reports a refusal; only the end of a
    // completed change clears it. This tells a rejected key from success, as both return no
    // conflict.
    if (refused) *refused = true;
    Entry* e = find(action);
    if (!e || !isKeyName(key)) {
        log::warn("key bindings: cannot bind '{}' to '{}'", std::string(key), std::string(action));
        return std::nullopt;
    }
    if (auto other = actionOf(key); other && *other != action) {
        // Nothing has been written yet, so the caller can ask the player and call again with
        // takeOver. With "W" on Accelerate, binding it to Brake returns Accelerate and "W".
        if (!takeOver) return Conflict{*other, std::string(key)};
        Entry* o = find(*other);
        std::vector<std::string> left = keys(*other);
        std::erase_if(left, [&](const std::string& k) { return sameKey(k, key); });
        write(*other, *o, left);
    }
    const std::string name = *canonicalKeyName(key);
    std::vector<std::string> now = keys(action);
    // The key leaves its old place first, so it cannot appear twice, and slot then counts in the
    // shortened list. Putting "W" in slot 0 of Up, W, PadA gives W, PadA. A slot past the end
    // appends, or replaces the last key when the list is full.
    std::erase_if(now, [&](const std::string& k) { return sameKey(k, key); });
    if (slot < now.size())
        now[slot] = name;
    else if (now.size() < kMaxKeys)
        now.push_back(name);
    else
        now.back() = name;
    write(action, *e, now);
    if (refused) *refused = false;
    return std::nullopt;
}

std::optional<KeyBindings::Conflict> KeyBindings::assign(std::string_view action,
                                                         const std::vector<std::string>& keys,
                                                         bool takeOver, bool* refused) {
    if (refused) *refused = true;
    Entry* e = find(action);
    std::vector<std::string> now;
    for (const auto& k : keys) {
        if (!isKeyName(k)) {
            log::warn("key bindings: '{}' is not a key; '{}' keeps its keys", k, std::string(action));
            return std::nullopt;
        }
        // Repeats are merged before the size check, so they do not count towards kMaxKeys.
        if (!holds(now, k)) now.push_back(*canonicalKeyName(k));
    }
    if (!e || now.size() > kMaxKeys) {
        log::warn("key bindings: cannot give '{}' the keys {}", std::string(action), joined(now));
        return std::nullopt;
    }
    // All conflicts are looked for before anything is written, so a refused call leaves every
    // action as it was.
    for (const auto& k : now) {
        auto other = actionOf(k);
        if (other && *other != action && !takeOver) return Conflict{*other, k};
    }
    for (const auto& k : now) {
        auto other = actionOf(k);
        if (!other || *other == action) continue;
        // The parameter hides the method of the same name, hence this->. The copy is taken anew
        // for each key, so an action that loses two keys keeps the first removal.
        std::vector<std::string> left = this->keys(*other);
        std::erase_if(left, [&](const std::string& x) { return sameKey(x, k); });
        write(*other, *find(*other), left);
    }
    write(action, *e, now);
    if (refused) *refused = false;
    return std::nullopt;
}

void KeyBindings::unbind(std::string_view action, size_t slot) {
    Entry* e = find(action);
    if (!e) return;
    std::vector<std::string> now = keys(action);
    // A slot past the end is ignored. Removing the last remaining key leaves an empty list, which
    // is stored as such unless the defaults are empty too.
    if (slot >= now.size()) return;
    now.erase(now.begin() + std::ptrdiff_t(slot));
    write(action, *e, now);
}

void KeyBindings::reset(std::string_view action) {
    // Writing the defaults makes write() delete the stored setting instead of saving a copy of
    // them.
    if (Entry* e = find(action)) write(action, *e, e->defaults);
}

void KeyBindings::resetAll() {
    for (auto& [name, e] : entries_) write(name, e, e.defaults);
}

}  // namespace engine
