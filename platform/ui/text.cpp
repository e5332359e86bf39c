/*
 * Registers the text element's fields under string names; the class only holds data and declares
 * no layout or drawing methods.
 */
#include "platform/ui/text.h"

#include "platform/core/class_builder.h"

namespace mb::ui {

MB_REGISTER(Text) {
    c.field("text", &Text::text);
    c.field("fontSize", &Text::fontSize);
    c.field("fontStyle", &Text::fontStyle);
    c.field("color", &Text::color);
    c.field("alignment", &Text::alignment);
    c.field("wrap", &Text::wrap);
    c.field("raycastTarget", &Text::raycastTarget);
}

}  // namespace mb::ui
