/*
 * Gives behaviours their shared parts through one brain, kept after it is first found. The
 * accessors return null when the brain or the part is missing, so callers must test the result.
 */
#include "combat/droids/ai_behaviour.h"

#include "platform/game.h"

using namespace mb;

AI* AIBehaviour::ai() {
    // A failed search is not remembered; the next call looks again.
    if (!ai_) {
        GameObject* parent = gameObject()->parent();
        // Starting at the parent lets a behaviour find a brain on a sibling object.
        ai_ = parent ? parent->getComponentInChildren<AI>(true) : getComponentInChildren<AI>(true);
    }
    return ai_;
}

AISight* AIBehaviour::sight() {
    AI* brain = ai();
    return brain ? brain->sight.get() : nullptr;
}

GameObject* AIBehaviour::player() {
    AISight* s = sight();
    return s ? s->currentPlayer() : nullptr;
}

GameObject* AIBehaviour::character() {
    AI* brain = ai();
    return brain ? brain->character.get() : nullptr;
}

IMovementMotor* AIBehaviour::motor() {
    AI* brain = ai();
    return brain ? brain->motor.get() : nullptr;
}

IWeapon* AIBehaviour::weapon() {
    AI* brain = ai();
    return brain ? brain->weapon.get() : nullptr;
}

MB_REGISTER(AIBehaviour) {
    // The cast is needed because the getter receives a const behaviour, while ai() may fill its
    // stored reference.
    c.property("ai", [](const AIBehaviour& b) { return Ref<AI>(const_cast<AIBehaviour&>(b).ai()); });
    c.property("player", [](const AIBehaviour& b) { return Ref<GameObject>(const_cast<AIBehaviour&>(b).player()); });
    c.property("character",
               [](const AIBehaviour& b) { return Ref<GameObject>(const_cast<AIBehaviour&>(b).character()); });
}
