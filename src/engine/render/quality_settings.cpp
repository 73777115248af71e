/*
 * Loads the list of quality levels once, when the system is constructed, and afterwards only moves
 * current_, the index of the level in use. load() turns each JSON entry into a level, brings its
 * values into range and sets current_ from the file's default. The constructor adds a default
 * level if none came out of that, so levels_ is not empty and current() can index it without a
 * check. choose() runs on top of this and may replace the file's default with the player's choice
 * or one that fits the renderer.
 */
#include "engine/render/quality_settings.h"

#include "engine/base/log.h"
#include "engine/registry/field_codec.h"
#include "engine/scene/scene_builder.h"
#include "engine/settings/settings_store.h"

#include <algorithm>

#include <fmt/ranges.h>

namespace engine {

namespace {
// Sends the codecs' complaints to the log, each prefixed with the file, level and key being read.
class LevelContext : public NullFieldContext {
  public:
    explicit LevelContext(std::string where) : where_(std::move(where)) {}
    void error(const std::string& m) override { log::error("{}: {}", where_, m); }

  private:
    std::string where_;
};
}  // namespace

QualitySettings::QualitySettings(World& world) {
    load(world.assets() / "quality.json");
    // load() returns early on a bad file and skips bad entries, so the list can still be empty
    // here; current_ is then still 0, the index of the level added.
    if (levels_.empty()) levels_.emplace_back();
}

void QualitySettings::load(const std::filesystem::path& file) {
    std::string where = file.string();
    std::string err;
    auto doc = SceneBuilder::parseFile(file, err);
    if (!doc) {
        log::warn("quality levels: {}; using one default level", err);
        return;
    }
    // The object test has to come first, because looking up a key in an array or a number throws.
    if (!doc->is_object() || !(*doc)["levels"].is_array()) {
        log::error("{}: expected {{\"levels\": [...]}}; using one default level", where);
        return;
    }
    const auto& list = (*doc)["levels"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& j = list[i];
        std::string at = fmt::format("{}: level {}", where, i);
        // A skipped entry takes no place in levels_, so later levels move down by one, while the
        // log counts positions in the file.
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            log::error("{}: a level is an object with a \"name\"", at);
            continue;
        }
        // Starts with the defaults of QualityLevel, so a key the file leaves out keeps its
        // default.
        QualityLevel q;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            // The name is taken from j rather than from q.name, which may not be filled yet: the
            // loop meets the keys in the object's order, not with "name" first.
            LevelContext ctx(at + " (" + j["name"].get<std::string>() + ") " + k);
            const auto& v = it.value();
            if (k == "name")
                q.name = v.get<std::string>();
            else if (k == "shadows")
                FieldCodec<bool>::fromJson(v, q.shadows, ctx);
            else if (k == "shadowDistance")
                FieldCodec<float>::fromJson(v, q.shadowDistance, ctx);
            else if (k == "shadowResolution")
                FieldCodec<int>::fromJson(v, q.shadowResolution, ctx);
            else if (k == "shadowFilter")
                FieldCodec<int>::fromJson(v, q.shadowFilter, ctx);
            else if (k == "antiAliasing")
                FieldCodec<int>::fromJson(v, q.antiAliasing, ctx);
            else if (k == "pixelLightCount")
                FieldCodec<int>::fromJson(v, q.pixelLightCount, ctx);
            else if (k == "anisotropicFiltering")
                FieldCodec<bool>::fromJson(v, q.anisotropicFiltering, ctx);
            else if (k == "vSync")
                FieldCodec<bool>::fromJson(v, q.vSync, ctx);
            else if (k == "renderScale")
                FieldCodec<float>::fromJson(v, q.renderScale, ctx);
            else if (k == "minRenderScale")
                FieldCodec<float>::fromJson(v, q.minRenderScale, ctx);
            else if (k == "shading") {
                // A value that is not a string ends in the error branch like an unknown word, and
                // q.shading stays Auto.
                const std::string name = v.is_string() ? v.get<std::string>() : std::string();
                if (name == "auto")
                    q.shading = QualityLevel::Shading::Auto;
                else if (name == "cheap")
                    q.shading = QualityLevel::Shading::Cheap;
                else if (name == "full")
                    q.shading = QualityLevel::Shading::Full;
                else
                    log::error(
                        "{}: shading is \"auto\", \"cheap\" or \"full\", found {}; using auto", at,
                        v.dump());
            } else if (k == "viewDistance")
                FieldCodec<float>::fromJson(v, q.viewDistance, ctx);
            else
                log::warn("{}: unknown key '{}' ignored", at, k);
        }
        // The checks wait until all keys are read, because some limits depend on other fields.
        // Values outside a fixed set of choices are logged and replaced; plain ranges are clamped
        // silently.
        if (q.antiAliasing != 0 && q.antiAliasing != 2 && q.antiAliasing != 4 &&
            q.antiAliasing != 8) {
            log::error("{}: antiAliasing is 0, 2, 4 or 8, found {}; using 0", at, q.antiAliasing);
            q.antiAliasing = 0;
        }
        q.renderScale = std::clamp(q.renderScale, 0.25f, 1.0f);
        // Needs renderScale already clamped, since it is the upper limit here and must not be
        // below 0.25. With renderScale 0.8, a minimum of -1 becomes 0.8 (a fixed size), 0.1
        // becomes 0.25 and 0.9 becomes 0.8.
        q.minRenderScale = q.minRenderScale < 0
                               ? q.renderScale
                               : std::clamp(q.minRenderScale, 0.25f, q.renderScale);
        q.shadowResolution = std::clamp(q.shadowResolution, 128, 8192);
        if (q.shadowFilter < 0 || q.shadowFilter > 2) {
            log::error("{}: shadowFilter is 0, 1 or 2, found {}; using 1", at, q.shadowFilter);
            q.shadowFilter = 1;
        }
        q.pixelLightCount = std::max(0, q.pixelLightCount);
        q.shadowDistance = std::max(0.0f, q.shadowDistance);
        q.viewDistance = std::max(0.0f, q.viewDistance);
        levels_.push_back(std::move(q));
    }
    if (levels_.empty()) return;
    // The last level, the highest, applies unless a valid default follows; the errors below name
    // it for that reason.
    current_ = int(levels_.size()) - 1;
    if (doc->contains("default")) {
        // The default is a level's name or its index in levels_. With three levels 0 to 2 are
        // accepted, while 3, -1 and 1.5 are logged and leave the last level current.
        const auto& d = (*doc)["default"];
        if (d.is_string()) {
            for (size_t i = 0; i < levels_.size(); ++i)
                if (levels_[i].name == d.get<std::string>()) current_ = int(i);
            // If no name matched, current_ still points at the last level, whose name then differs
            // from the one asked for.
            if (levels_[size_t(current_)].name != d.get<std::string>())
                log::error("{}: default '{}' is not a level; using '{}'", where,
                           d.get<std::string>(), levels_.back().name);
        } else if (d.is_number_integer() && d.get<int64_t>() >= 0 &&
                   d.get<int64_t>() < int64_t(levels_.size()))
            current_ = int(d.get<int64_t>());
        else
            log::error("{}: default {} is not a level; using '{}'", where, d.dump(),
                       levels_.back().name);
    }
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    for (const auto& l : levels_) out.push_back(l.name);
    return out;
}

void QualitySettings::setLevel(int index) {
    if (index < 0 || size_t(index) >= levels_.size()) {
        log::error("quality level {} does not exist (there are {})", index, levels_.size());
        return;
    }
    // Lasts only for this world: neither setLevel() writes to the settings store, only choose()
    // does.
    current_ = index;
}

bool QualitySettings::setLevel(const std::string& name) {
    int i = indexOf(name);
    if (i < 0) {
        log::error("quality level '{}' does not exist", name);
        return false;
    }
    current_ = i;
    return true;
}

// The comparison is exact, including upper and lower case, and the first of two equal names is
// found.
int QualitySettings::indexOf(const std::string& name) const {
    for (size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i].name == name) return int(i);
    return -1;
}

void QualitySettings::choose(SettingsStore& prefs, const std::optional<std::string>& option,
                             bool softwareRenderer) {
    if (option) {
        // Tested before anything is stored, so a mistyped option does not overwrite the name kept
        // from an earlier run.
        if (indexOf(*option) >= 0) {
            setLevel(*option);
            prefs.setString(kPrefKey, *option);
            log::info("quality: {} (from the command line; kept for later runs)", *option);
            return;
        }
        log::error("quality '{}' is not a level ({}); the stored or the default one is used",
                   *option, fmt::join(names(), ", "));
    }
    auto value = prefs.get(kPrefKey);
    // Null when nothing is stored or the value is of another type. It points into `value`, which
    // must stay alive as long as `stored` is used.
    const std::string* stored = value ? std::get_if<std::string>(&*value) : nullptr;
    if (value && !stored) log::warn("quality: the stored '{}' is not a name; ignored", kPrefKey);
    if (stored) {
        if (indexOf(*stored) >= 0) {
            setLevel(*stored);
            log::info("quality: {} (stored)", *stored);
            return;
        }
        log::warn("quality: the stored '{}' is not a level; choosing from the renderer", *stored);
    }
    // Replaces the default that load() picked: with three levels a software renderer gets index 0,
    // a hardware one index 2.
    current_ = softwareRenderer ? 0 : int(levels_.size()) - 1;
    log::info("quality: {} (for a {} renderer)", current().name,
              softwareRenderer ? "software" : "hardware");
}

}  // namespace engine
