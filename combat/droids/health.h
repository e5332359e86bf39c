#pragma once
#include <memory>

#include "combat/droids/i_health.h"
#include "platform/game.h"

// Floating-point health taken by damage records: a damage animation toward the blow's side, a
// red flash over the whole model, regeneration from 3 seconds after the last blow, and death
// at 0. The component is disabled while idle; damage enables it to regenerate.
class Health : public mb::Component, public IHealth {
    MB_CLASS(Health, mb::Component)
public:
    float maxHealth = 100;
    float health = 100;
    float regenerateSpeed = 0;  // hit points per step of a second; 0 or less: none
    bool invincible = false;
    bool dead = false;
    bool useMaterial = false;
    bool componentBased = false;  // has parts with their own health: direct damage is ignored
    float lastDamageTime = 0;
    mb::Ref<mb::Animator> animator;
    std::shared_ptr<mb::Material> material;
    float damageUpdateSpeed = 10;
    mb::SequenceHandle materialDamageCoroutine;

    void awake() override;
    void onEnable() override;

    bool Dead() const override { return dead; }
    void setDead(bool d) override { dead = d; }
    void OnDamage(DamageInfo& info) override;
    virtual void OnComponentDamage(DamageInfo& info) {}
    virtual void OnDeath() {}
    virtual void OnEnableComponent() {}

    mb::Sequence Regenerate();

protected:
    // Health's own damage, whatever a subclass adds around it.
    void applyDamage(DamageInfo& info);
    // Whether a blow counts: not invincible, not dead, more than 0, no parts of its own.
    bool takes(const DamageInfo& info) const;
    // What a blow that counts shows: the damage animation toward its side, the flash, and
    // regeneration from 3 s on.
    void showBlow(const DamageInfo& info);
};

// The damage flash on `material`'s "_DamageColor": its alpha rises to 1 at `speed` per second,
// then falls back at half that speed.
mb::Sequence damageFlash(std::shared_ptr<mb::Material> material, float speed);
// Gives every mesh renderer of `root` and its children one instance of the first one's material.
std::shared_ptr<mb::Material> shareOneMaterial(mb::GameObject& root);
