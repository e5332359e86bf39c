/*
 * Registers the image's members by name; fillAmount is a property with a setter, so values written
 * through it are clamped to 0..1.
 */
#include "platform/ui/image.h"

#include "platform/core/class_builder.h"

namespace mb::ui {

MB_REGISTER(Image) {
    c.field("sprite", &Image::sprite);
    c.field("color", &Image::color);
    c.field("fillMethod", &Image::fillMethod);
    c.property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
    c.field("fillOrigin", &Image::fillOrigin);
    c.field("fillClockwise", &Image::fillClockwise);
    c.field("raycastTarget", &Image::raycastTarget);
}

}  // namespace mb::ui
