#pragma once
#include "platform/game.h"

class PlayerHealth;

// Keeps the HUD's PlayerHealth in step with the hit points of the form the player is in: its
// currentHealth is that form's DamageManager.HP as a share of `fullHP`, scaled to maxHealth.
// Its object rides along with the form, so the death effect bursts where the robot falls.
class PlayerHealthLink : public mb::Component {
    MB_CLASS(PlayerHealthLink, mb::Component)
public:
    mb::Ref<PlayerHealth> health;  // the one on this object when not set
    float fullHP = 3000;

    void start() override;
    void update() override;
};
