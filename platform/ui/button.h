#pragma once
// A button: runs its click handlers when pressed. A press plays nothing by itself; the screens
// play their own click sounds from the operations the button calls.
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/math/vec.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_input.h"

namespace mb::ui {

class Button : public Component, public PointerTarget {
    MB_CLASS(Button, Component)
public:
    bool interactable = true;
    EventList onClick;
    // A contact went down on the button / lifted again, wherever it lifted: a control that acts
    // while held (a fire button) starts on the one and stops on the other.
    EventList onPress;
    EventList onRelease;
    // The image tinted by the button's state; the image on the button's own object when not set.
    Ref<Image> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // A click, as a touch released over the button gives it: runs onClick and returns true when
    // the button can be pressed; otherwise runs nothing and returns false.
    bool press();
    // Active in the hierarchy, enabled and interactable.
    bool canPress() const { return isActiveAndEnabled() && interactable; }
    // A contact went down on the button and has not lifted yet.
    bool isPressed() const { return pressedBy_ != kNoPointer; }
    // The colour the target graphic is multiplied by now.
    Color tint() const;

    void pointerDown(int pointer, Vec2 canvasPoint) override;
    void pointerUp(int pointer, Vec2 canvasPoint) override;

    void awake() override;
    // A button switched off while held lets go, so what it started stops.
    void onDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    int pressedBy_ = kNoPointer;
};

}  // namespace mb::ui
