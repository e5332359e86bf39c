#pragma once
// A slider: a value between minValue and maxValue (0 and 1 unless set otherwise), always
// clamped to that range, shown by a fill that grows from the left and an optional handle.
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/math/vec.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"

namespace mb::ui {

class Slider : public Component, public PointerTarget {
    MB_CLASS(Slider, Component)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    // The fill's right anchor and the handle's anchors follow the value.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Runs with the new value whenever a change of value happens while the slider is live.
    EventList onValueChanged;

    float value() const { return clampToRange(value_); }
    void setValue(float value);
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    // Sets the value that a touch at this point of the slider's rectangle stands for.
    void setValueFromPoint(Vec2 canvasPoint);

    void pointerDown(int pointer, Vec2 canvasPoint) override;
    void pointerDrag(int pointer, Vec2 canvasPoint) override;
    void pointerUp(int pointer, Vec2 canvasPoint) override {}

    void onEnable() override { updateVisuals(); }

private:
    float clampToRange(float v) const;
    void updateVisuals();
    float value_ = 0;
};

}  // namespace mb::ui
