/*
 * Runs a clock from each enable and hands every frame to the subclass through UpdateAnimation(),
 * then applies the chosen ending once normalizedTime has passed 1.
 */
#include "combat/droids/scripted_animation.h"

using namespace mb;

void ScriptedAnimation::onEnable() {
    time = 0;
    normalizedTime = 0;
    OnEnableScript();
}

void ScriptedAnimation::update() {
    time += Time::deltaTime();
    normalizedTime = animationTime > 0 ? time / animationTime : 1;
    UpdateAnimation();
    // Tested after drawing, so the subclass may see a value above 1: 2.1 s of a 2 s animation
    // gives 1.05. A duration of zero holds at exactly 1 and never reaches the ending.
    if (normalizedTime <= 1) return;
    switch (onAnimationEnd) {
        case OnAnimationEnd::Loop: time = 0; break;
        case OnAnimationEnd::DisableScript: setEnabled(false); break;
        case OnAnimationEnd::HideObject: gameObject()->setActive(false); break;
        case OnAnimationEnd::DestroyObject: World::destroy(gameObject()); break;
        case OnAnimationEnd::DoNothing: break;
    }
}

MB_REGISTER(ScriptedAnimation) {
    c.field("animationTime", &ScriptedAnimation::animationTime);
    c.field("onAnimationEnd", &ScriptedAnimation::onAnimationEnd);
    c.field("time", &ScriptedAnimation::time);
    c.field("normalizedTime", &ScriptedAnimation::normalizedTime);
}
