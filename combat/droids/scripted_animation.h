#pragma once
#include "platform/game.h"

// What a scripted animation does once its time is up.
enum class OnAnimationEnd : int32_t { DoNothing = 0, Loop = 1, DisableScript = 2, HideObject = 3, DestroyObject = 4 };

MB_NAMED_ENUM(OnAnimationEnd, "DoNothing", "Loop", "DisableScript", "HideObject", "DestroyObject")

// An effect animated by code over animationTime seconds from each enable: the subclass draws
// it from normalizedTime (0 to 1), and onAnimationEnd says what happens after.
class ScriptedAnimation : public mb::Component {
    MB_CLASS(ScriptedAnimation, mb::Component)
public:
    float animationTime = 1;
    OnAnimationEnd onAnimationEnd = OnAnimationEnd::DoNothing;
    float time = 0;
    float normalizedTime = 0;

    void awake() override { OnAwake(); }
    void onEnable() override;
    void onDisable() override { OnDisableScript(); }
    void onDestroy() override { OnDestroyObject(); }
    void update() override;

protected:
    ScriptedAnimation() = default;
    virtual void OnAwake() {}
    virtual void OnEnableScript() {}
    virtual void OnDisableScript() {}
    virtual void OnDestroyObject() {}
    virtual void UpdateAnimation() {}
};
