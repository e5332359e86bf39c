#pragma once
#include <memory>

#include "combat/droids/i_health.h"
#include "platform/game.h"

// The health of one damageable part of a droid. Its blows (all but explosions) also travel up
// to the droid as the message "OnComponentDamage"; the droid's own Health takes no direct
// damage while it has such parts.
class ComponentHealth : public mb::Component, public IHealth {
    MB_CLASS(ComponentHealth, mb::Component)
public:
    float maxHealth = 100;
    float health = 100;
    bool useMaterial = false;
    std::shared_ptr<mb::Material> material;
    float damageUpdateSpeed = 10;
    mb::SequenceHandle materialDamageCoroutine;

    void awake() override;

    bool Dead() const override { return health <= 0; }
    void setDead(bool dead) override { health = dead ? 0 : std::max(health, 1.0f); }
    void OnDamage(DamageInfo& info) override;
    virtual void OnDeath() {}
};
