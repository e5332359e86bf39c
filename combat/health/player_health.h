#pragma once
#include <memory>

#include "platform/game.h"

// The player's health as the HUD shows it: a fill bar of currentHealth / 100, and, once the
// value reaches zero, the death sound and a copy of the death effect where this object is.
class PlayerHealth : public mb::Component {
    MB_CLASS(PlayerHealth, mb::Component)
public:
    float maxHealth = 100;
    float currentHealth = 0;
    mb::Ref<mb::ui::Image> healthProgress;
    std::shared_ptr<mb::AudioClip> deathSound;
    mb::Ref<mb::GameObject> particles;
    bool playerDead = false;
    // Run time: the audio source on this object, and whether the death effect is still to come.
    mb::Ref<mb::AudioSource> audioSource;
    bool explode = false;

    void start() override;
    void update() override;
};
