/*
 * Builds, evaluates and stores float curves. smooth, linear and the JSON reader all fill a curve
 * through setKeys, which sorts the keys and works out the tangents that were not given. evaluate
 * relies on that order for its binary search and does no sorting of its own.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

// The zero tangents are placeholders; both callers flag them as not given, so setKeys replaces
// them.
std::vector<CurveKey> keysOf(std::vector<std::pair<float, float>>& points) {
    std::vector<CurveKey> keys;
    for (auto [t, v] : points) keys.push_back({t, v, 0, 0});
    return keys;
}

}  // namespace

AnimationCurve AnimationCurve::smooth(std::vector<std::pair<float, float>> points) {
    AnimationCurve c;
    c.setKeys(keysOf(points), std::vector<bool>(points.size(), false), false);
    return c;
}

AnimationCurve AnimationCurve::linear(std::vector<std::pair<float, float>> points) {
    AnimationCurve c;
    c.setKeys(keysOf(points), std::vector<bool>(points.size(), false), true);
    return c;
}

void AnimationCurve::setKeys(std::vector<CurveKey> keys, std::vector<bool> hasTangents,
                             bool linear) {
    hasTangents.resize(keys.size(), false);
    // Sorting indexes instead of keys keeps each key together with its flag. The sort is stable,
    // so keys with equal times stay in the order given.
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
    keys_.clear();
    std::vector<bool> given;
    for (size_t i : order) {
        keys_.push_back(keys[i]);
        given.push_back(hasTangents[i]);
    }
    linear_ = linear;
    const size_t n = keys_.size();
    // For keys (0, 0), (0.6, 1.15), (1, 1) the slopes are about 1.92, then 1 from the outer two
    // keys, then -0.375. A single key, or neighbours at the same time, gets slope 0 instead of a
    // division by zero.
    for (size_t i = 0; i < n; ++i) {
        if (given[i]) continue;
        const CurveKey& a = keys_[i == 0 ? 0 : i - 1];
        const CurveKey& b = keys_[i + 1 < n ? i + 1 : n - 1];
        const float span = b.time - a.time;
        const float slope = span > 0 ? (b.value - a.value) / span : 0;
        keys_[i].inTangent = keys_[i].outTangent = slope;
    }
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    // NaN has to be caught here: it compares false with everything, so the search below would
    // return the end iterator.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key strictly later than time. The two checks above guarantee that it exists
    // and has a key before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (time - a.time) / span;
    if (linear_) return a.value + (b.value - a.value) * s;
    // Tangents are slopes per unit of time, so they are scaled by span. Halfway between [0, 0, 0,
    // 2] and [1, 1, 0, 0] the result is 0.25 from the tangent plus 0.5 from the end value, 0.75 in
    // all.
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

nlohmann::json FieldCodec<AnimationCurve>::toJson(const AnimationCurve& c) {
    nlohmann::json keys = nlohmann::json::array();
    // All four numbers are written, so automatic tangents count as given when the curve is read
    // back.
    for (const CurveKey& k : c.keys())
        keys.push_back({jsonFloat(k.time), jsonFloat(k.value), jsonFloat(k.inTangent),
                        jsonFloat(k.outTangent)});
    if (!c.isLinear()) return keys;
    return {{"keys", keys}, {"linear", true}};
}

bool FieldCodec<AnimationCurve>::fromJson(const nlohmann::json& j, AnimationCurve& out,
                                          FieldContext& ctx) {
    const nlohmann::json* list = &j;
    bool linear = false;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys" && it.key() != "linear")
                return ctx.error("a curve takes \"keys\" and \"linear\", found \"" + it.key() +
                                 "\""),
                       false;
        if (!j.contains("keys")) return ctx.error("a curve needs \"keys\""), false;
        list = &j["keys"];
        if (j.contains("linear")) {
            if (!j["linear"].is_boolean())
                return ctx.error("a curve's \"linear\" is true or false"), false;
            linear = j["linear"].get<bool>();
        }
    }
    if (!list->is_array())
        return ctx.error("expected a curve: a list of [time, value] keys, found " +
                         jsonTypeName(*list)),
               false;
    std::vector<CurveKey> keys;
    std::vector<bool> tangents;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& k = (*list)[i];
        // The number of values decides whether the tangents count as given; a key of two leaves
        // them for setKeys to work out.
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            return ctx.error("curve key " + std::to_string(i) +
                             ": expected [time, value] or [time, value, inTangent, outTangent]"),
                   false;
        float f[4] = {0, 0, 0, 0};
        if (!floatsFromJson(k, f, int(k.size()), ctx)) return false;
        keys.push_back({f[0], f[1], f[2], f[3]});
        tangents.push_back(k.size() == 4);
    }
    // out changes only after every key has been read, so a failed read leaves the old curve in
    // place.
    out.setKeys(std::move(keys), std::move(tangents), linear);
    return true;
}

}  // namespace engine
