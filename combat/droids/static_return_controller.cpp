/*
 * Eases the head back, a fraction of the remaining turn each frame, to the local rotation it had
 * at awake.
 */
#include "combat/droids/static_return_controller.h"

#include "platform/game.h"

using namespace mb;

void StaticReturnController::awake() {
    // Taken in awake, before any update here can turn the head.
    if (head) restRotation_ = head->localRotation();
}

void StaticReturnController::onEnable() {
    if (AI* brain = ai()) brain->Activate(false);
}

void StaticReturnController::update() {
    if (head) head->setLocalRotation(lerp(head->localRotation(), restRotation_, Time::deltaTime() * rotationSpeed));
}

MB_REGISTER(StaticReturnController) {
    c.field("head", &StaticReturnController::head);
    c.field("rotationSpeed", &StaticReturnController::rotationSpeed);
}
