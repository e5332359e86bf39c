/*
 * Turns contacts into press, release and click events. pointerDown records the holding pointer,
 * pointerUp clears it and goes through press() for the click, and onDisable lets go without a
 * click. canPress() guards the press and the click but not onRelease, which still runs if
 * interactable was cleared during the hold.
 */
#include "platform/ui/button.h"

#include "platform/core/class_builder.h"
#include "platform/ui/rect_transform.h"

namespace mb::ui {

void Button::awake() {
    if (!targetGraphic) targetGraphic = getComponent<Image>();
}

bool Button::press() {
    if (!canPress()) return false;
    onClick.invoke();
    return true;
}

Color Button::tint() const {
    if (!canPress()) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Button::pointerDown(int pointer, Vec2) {
    if (!canPress()) return;
    const bool wasPressed = isPressed();
    pressedBy_ = pointer;  // a second finger takes the press over
    if (!wasPressed) onPress.invoke();
}

void Button::pointerUp(int pointer, Vec2 point) {
    // With pointer 1 down and then 2, pressedBy_ is 2: lifting 1 returns here, lifting 2 releases.
    if (pressedBy_ != pointer) return;
    // Cleared before the handlers run, so onDisable finds nothing held if one of them disables the
    // button.
    pressedBy_ = kNoPointer;
    onRelease.invoke();
    // Sliding off the button before lifting is how a player takes a press back.
    auto* element = getComponent<RectTransform>();
    if (!element || element->contains(point)) press();
}

void Button::onDisable() {
    if (!isPressed()) return;
    pressedBy_ = kNoPointer;
    onRelease.invoke();
}

MB_REGISTER(Button) {
    c.field("interactable", &Button::interactable);
    c.field("onClick", &Button::onClick);
    c.field("onPress", &Button::onPress);
    c.field("onRelease", &Button::onRelease);
    c.field("targetGraphic", &Button::targetGraphic);
    c.field("normalColor", &Button::normalColor);
    c.field("pressedColor", &Button::pressedColor);
    c.field("disabledColor", &Button::disabledColor);
}

}  // namespace mb::ui
