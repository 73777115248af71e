#pragma once
// A line or block of text (UTF-8; Chinese included) in a rectangle. The renderer lays it out in
// the widget's rectangle with `alignment`, wrapping at the rectangle's width, in `font` (empty:
// the game's default font, which must cover CJK) at fontSize canvas units, that is fontSize x the
// draw item's pixel scale in screen pixels, coloured by `color`.
#include "engine/render/named_enum.h"
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> list[] = {
        {TextAnchor::UpperLeft, "upperLeft"},       {TextAnchor::UpperCenter, "upperCenter"},
        {TextAnchor::UpperRight, "upperRight"},     {TextAnchor::MiddleLeft, "middleLeft"},
        {TextAnchor::MiddleCenter, "middleCenter"}, {TextAnchor::MiddleRight, "middleRight"},
        {TextAnchor::LowerLeft, "lowerLeft"},       {TextAnchor::LowerCenter, "lowerCenter"},
        {TextAnchor::LowerRight, "lowerRight"}};
};
template <>
struct FieldCodec<TextAnchor> : NamedEnumCodec<TextAnchor> {};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;

    // For bindings in scene data.
    void SetText(std::string value) { text = std::move(value); }

    void awake() override;
    static void describe(TypeBuilder<Text>& t);
};

}  // namespace engine
