#pragma once
// A picture in a rectangle. The renderer draws activeSprite() (the override sprite when set) over
// the whole rectangle, tinted by `color` (times the tint of a Button on the same object); without
// a sprite it draws a plain quad of that colour. A filled image shows only a part of it:
//   - Horizontal: the fillAmount fraction of the width, from the left (fillOrigin 0) or the
//     right (1);
//   - Vertical: the fraction of the height, from the bottom (0) or the top (1);
//   - Radial360: a pie of fillAmount x 360 degrees around the centre, starting at the bottom (0),
//     right (1), top (2) or left (3) and sweeping clockwise unless fillClockwise is false.
// The texture coordinates follow the visible part, so the picture is cut, not squeezed. Pointer
// hits use the whole rectangle whatever the fill.
#include "engine/render/named_enum.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, const char*> list[] = {{ImageType::Simple, "simple"},
                                                                 {ImageType::Filled, "filled"}};
};
template <>
struct FieldCodec<ImageType> : NamedEnumCodec<ImageType> {};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> list[] = {
        {FillMethod::Horizontal, "horizontal"},
        {FillMethod::Vertical, "vertical"},
        {FillMethod::Radial360, "radial360"}};
};
template <>
struct FieldCodec<FillMethod> : NamedEnumCodec<FillMethod> {};

class Image : public Graphic {
public:
    Sprite sprite;
    Sprite overrideSprite;
    ImageType type = ImageType::Simple;  // the scene field "imageType"
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // The picture shown: the override sprite when there is one.
    const Sprite& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (not-a-number reads as 0).
    void setFillAmount(float amount);

    static void describe(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
