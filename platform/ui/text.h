#pragma once
// A text element: a string drawn in its element's rectangle.
#include <string>

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/reflect/named_enum.h"
#include "platform/render/font.h"

namespace mb::ui {

class Text : public Component {
    MB_CLASS(Text, Component)
public:
    std::string text;
    float fontSize = 36;  // canvas units to the em
    FontStyle fontStyle = FontStyle::Normal;
    Color color{0.196f, 0.196f, 0.196f, 1};
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
    // Labels let touches through to what lies below (a button's label to its button).
    bool raycastTarget = false;
};

}  // namespace mb::ui

MB_NAMED_ENUM(mb::FontStyle, "Normal", "Bold")
MB_NAMED_ENUM(mb::TextAlign, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")
