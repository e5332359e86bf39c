/*
 * Holds a slider's value, turns touches into values and moves the fill and handle to match. A
 * press or drag goes through setValueFromPoint() to setValue(), which clamps, updates the visuals
 * and then tells the listeners. value() clamps again on reading, so a changed range counts at
 * once, while the visuals wait for the next setValue() or onEnable().
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/core/class_builder.h"

namespace mb::ui {

float Slider::clampToRange(float v) const {
    // The limits may be given in reverse: with minValue 10 and maxValue 0, a touch a quarter of
    // the way along gives 7.5.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!(v >= lo)) v = lo;  // NaN lands on the minimum too
    if (v > hi) v = hi;
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    float before = value();
    value_ = clampToRange(v);
    updateVisuals();
    // Compares clamped values, so dragging on beyond an end notifies nobody. A disabled slider
    // still stores the value, silently.
    if (value_ != before && isActiveAndEnabled()) onValueChanged.invoke(Value(value_));
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::setValueFromPoint(Vec2 point) {
    auto* element = getComponent<RectTransform>();
    if (!element) return;
    Rect r = element->rect();
    float t = r.width > 0 ? clamp01((point.x - r.x) / r.width) : 0;
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::pointerDown(int, Vec2 point) {
    if (interactable) setValueFromPoint(point);
}

void Slider::pointerDrag(int, Vec2 point) {
    if (interactable) setValueFromPoint(point);
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    // Both anchors share one fraction, so the handle moves without stretching, unlike the fill.
    if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

MB_REGISTER(Slider) {
    c.field("minValue", &Slider::minValue);
    c.field("maxValue", &Slider::maxValue);
    c.field("wholeNumbers", &Slider::wholeNumbers);
    c.field("interactable", &Slider::interactable);
    c.field("fillRect", &Slider::fillRect);
    c.field("handleRect", &Slider::handleRect);
    c.field("onValueChanged", &Slider::onValueChanged);
    c.property("value", &Slider::value, &Slider::setValue);
    c.property("normalizedValue", &Slider::normalizedValue);
}

}  // namespace mb::ui
