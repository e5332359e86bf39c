#pragma once
#include "platform/game.h"

// Keeps a far droid switched off: a sphere trigger on a child of the droid. While the player is
// outside it, the droid hangs inactive under the activator (which then sits where the droid
// sat in the hierarchy); the player entering brings the droid back and switches it on. While
// the droid is on, the sphere is 10 % larger, so that a player on the border does not make the
// droid flicker.
class AIActivator : public mb::Component {
    MB_CLASS(AIActivator, mb::Component)
public:
    mb::Ref<mb::GameObject> targetCharacter;  // the droid; the activator's parent when not set
    mb::Ref<mb::Collider> sphereCollider;
    float activeRadius = 0;  // the sphere's radius as designed, read when first enabled

    void onEnable() override;
    void onTriggerEnter(mb::Collider& other) override;
    void onTriggerExit(mb::Collider& other) override;

    // Whether the droid is switched off (held under the activator).
    bool droidAsleep() const;

private:
    void switchOff();
    bool readied_ = false;
};
