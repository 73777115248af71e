/*
 * Decides which edition a world runs as and applies what follows from it. The constructor takes
 * the choice from the option, else from the stored setting, else keeps desktop; it then reads the
 * desktop's identifier and links from the data file, and finally calls apply(), which needs both.
 * set() repeats only that last step, so the file is not read again.
 */
#include "engine/native/edition.h"

#include "engine/app/app_options.h"
#include "engine/app/device.h"
#include "engine/app/resources.h"
#include "engine/base/log.h"
#include "engine/registry/json_io.h"
#include "engine/settings/settings_store.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr const char* kStoredKey = "Edition";
constexpr const char* kDataFile = "data/editions.json";

std::string checkEdition(std::string_view v) {
    if (parseEdition(v)) return {};
    return fmt::format("'{}' is not one of desktop, phone", v);
}

const bool kOptionDeclared = declareOption(
    {"edition", "NAME",
     "the publisher edition: desktop (no adverts, no consent dialog; the default) or phone (the "
     "store channels' adverts and buttons, answered by the publisher stand-in). Kept for later "
     "starts",
     checkEdition});

}  // namespace

std::optional<Edition> parseEdition(std::string_view name) {
    if (name == "desktop") return Edition::Desktop;
    if (name == "phone") return Edition::Phone;
    return std::nullopt;
}

std::string_view editionName(Edition edition) {
    return edition == Edition::Phone ? "phone" : "desktop";
}

Editions::Editions(World& world) : world_(world) {
    SettingsStore& prefs = world.prefs();
    if (auto given = options().get("edition")) {
        if (auto e = parseEdition(*given)) {
            edition_ = *e;
            // Only a valid option is stored. A bad one falls back to desktop for this run, without
            // consulting the stored choice or overwriting it.
            prefs.setString(kStoredKey, editionName(edition_));
        } else {
            log::error("option --edition: {}; the desktop edition", checkEdition(*given));
        }
    } else if (prefs.hasKey(kStoredKey)) {
        const std::string stored = prefs.getString(kStoredKey, "");
        if (auto e = parseEdition(stored))
            edition_ = *e;
        else
            log::warn("stored \"{}\" is '{}', not desktop or phone; the desktop edition",
                      kStoredKey, stored);
    }

    const std::filesystem::path file = world.assets() / kDataFile;
    // The file is optional: if it cannot be read, nothing is logged here, and the identifier and
    // links stay empty.
    if (auto text = readFile(file)) {
        std::string error;
        auto doc = parseJson(*text, file.string(), error);
        const nlohmann::json* desktop =
            doc && doc->is_object() && doc->contains("desktop") ? &(*doc)["desktop"] : nullptr;
        if (!desktop || !desktop->is_object()) {
            // The parser's message is empty when the text is valid JSON of the wrong shape, hence
            // the second wording.
            log::error("{}: {}", file.string(),
                       error.empty() ? std::string("expected {\"desktop\": {...}}") : error);
        } else {
            if (auto id = desktop->find("applicationId");
                id != desktop->end() && id->is_string() && !id->get<std::string>().empty())
                desktopApplicationId_ = id->get<std::string>();
            // Entries that are not strings are skipped one by one, so one bad link does not cost
            // the others.
            if (auto links = desktop->find("links"); links != desktop->end() && links->is_object())
                for (auto it = links->begin(); it != links->end(); ++it)
                    if (it->is_string()) desktopLinks_[it.key()] = it->get<std::string>();
        }
    }
    apply();
}

void Editions::set(Edition edition) {
    edition_ = edition;
    apply();
}

void Editions::apply() {
    // The desktop edition is a different application as far as publishers are concerned. An
    // identifier a script stood in is left alone.
    Device& device = world_.system<Device>();
    // overrodeId_ records that the override came from here, and only then is it lifted. A world
    // that starts as phone runs neither branch; switching from desktop to phone runs the second
    // once.
    if (desktop() && !desktopApplicationId_.empty()) {
        device.overrideApplicationId(desktopApplicationId_);
        overrodeId_ = true;
    } else if (overrodeId_) {
        device.overrideApplicationId(std::nullopt);
        overrodeId_ = false;
    }
    log::info("edition: {} (application {}, {})", editionName(edition_),
              world_.system<Device>().applicationId(),
              advertsOffered() ? "rewarded adverts through the publisher layer" : "no adverts");
}

// Empty covers both the phone edition and a name the file does not list, and tells the caller to
// keep the scene's own link.
std::string Editions::link(std::string_view name) const {
    if (!desktop()) return {};
    auto it = desktopLinks_.find(name);
    return it == desktopLinks_.end() ? std::string() : it->second;
}

}  // namespace engine
