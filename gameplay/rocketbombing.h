#pragma once
#include <memory>

#include "platform/game.h"

// The rocket of a player form, on the form's child "rocketnozzle": each shot sounds, and sends a
// copy of the rocket template flying out of the muzzle under physics.
class Rocketbombing : public mb::Component {
    MB_CLASS(Rocketbombing, mb::Component)
public:
    mb::Ref<mb::PhysicsBody> bullet;
    mb::Ref<mb::GameObject> muzzlePoint;
    float speed = 10;
    std::shared_ptr<mb::AudioClip> rocketsound;
    mb::Ref<mb::AudioSource> player;

    void onfirerocket();
};
