/*
 * Passes four parameterless operations on to the animator as triggers of the same names, all
 * through one guarded helper.
 */
#include "control/animation_controller.h"

#include "platform/game.h"

using namespace mb;

void AnimationController::start() {
    // Both lookups overwrite whatever the fields held before start.
    animator = getComponent<Animator>();
    character = getComponent<CharacterController>();
    if (!animator) mb::log("AnimationController on '" + name() + "': no Animator on the object");
}

void AnimationController::fire(const char* trigger) {
    // With no animator the call is silently dropped; the missing component was already logged at
    // the start.
    if (animator) animator->setTrigger(trigger);
}

void AnimationController::go() { fire("go"); }
void AnimationController::back() { fire("back"); }
void AnimationController::left() { fire("left"); }
void AnimationController::right() { fire("right"); }

MB_REGISTER(AnimationController) {
    c.field("animator", &AnimationController::animator);
    c.field("character", &AnimationController::character);
    c.op("go", &AnimationController::go);
    c.op("back", &AnimationController::back);
    c.op("left", &AnimationController::left);
    c.op("right", &AnimationController::right);
}
