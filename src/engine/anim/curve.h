#pragma once
// An editable float curve: a value as a function of time, set in scene data as a list of keys.
//
//   "scaleCurve": [[0, 0], [0.6, 1.15], [1, 1]]          // [time, value]: smooth through the keys
//   "moveCurve":  [[0, 0, 0, 2], [1, 1, 0, 0]]           // [time, value, inTangent, outTangent]
//   "spin":       {"keys": [[0, 0], [1, 1]], "linear": true}
//
// Between two keys the value follows a cubic Hermite segment. A key given without tangents gets
// the slope of the line through its neighbours (the end keys: the slope towards their one
// neighbour), so a few keys make a smooth curve; `linear` joins the keys with straight lines.
// Before the first key the first value holds, after the last the last value; a curve without
// keys is 0 everywhere.
#include "engine/registry/field_codec.h"

#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys given as (time, value); tangents follow from the neighbours. Sorted by time.
    static AnimationCurve smooth(std::vector<std::pair<float, float>> points);
    static AnimationCurve linear(std::vector<std::pair<float, float>> points);

    float evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    bool isLinear() const { return linear_; }
    bool empty() const { return keys_.empty(); }

    // Replaces the keys; those with `hasTangents` false get automatic tangents.
    void setKeys(std::vector<CurveKey> keys, std::vector<bool> hasTangents, bool linear);

private:
    std::vector<CurveKey> keys_;
    bool linear_ = false;
};

template <>
struct FieldCodec<AnimationCurve> : PlainCodec<AnimationCurve> {
    static nlohmann::json toJson(const AnimationCurve& c);
    static bool fromJson(const nlohmann::json& j, AnimationCurve& out, FieldContext& ctx);
};

}  // namespace engine
