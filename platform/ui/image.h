#pragma once
// An image element: a sprite (or a plain colour) drawn in its element's rectangle, optionally
// filled only in part (a progress bar, a cool-down ring).
#include <memory>

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/reflect/named_enum.h"
#include "platform/render/renderer.h"
#include "platform/ui/sprite.h"

namespace mb::ui {

class Image : public Component {
    MB_CLASS(Image, Component)
public:
    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of `color`
    Color color = Color::white();
    FillMethod fillMethod = FillMethod::None;
    // Horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Takes touches, so that a panel covers the buttons behind it.
    bool raycastTarget = true;

    // 0..1, clamped.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = amount >= 0 ? clamp01(amount) : 0; }
    // What the renderer needs to draw the partial fill.
    ImageFill fill() const { return {fillMethod, fillAmount_, fillOrigin, fillClockwise}; }

private:
    float fillAmount_ = 1;
};

}  // namespace mb::ui

MB_NAMED_ENUM(mb::FillMethod, "None", "Horizontal", "Vertical", "Radial360")
