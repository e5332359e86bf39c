#pragma once
#include <memory>

#include "combat/droids/i_weapon.h"
#include "platform/game.h"

// The base of the droid weapons: range by the senses' cone test from weaponTransform, at most
// one shot per cooldown (the first one at once), the animator trigger "fire", and pitching the
// weapon toward the target when it seeks. Each weapon adds its firing sequence.
class WeaponAI : public mb::Component, public IWeapon {
    MB_CLASS(WeaponAI, mb::Component)
public:
    mb::Ref<mb::GameObject> weaponTransform;  // this object when none
    float cooldown = 2;
    bool seek = false;
    float seekSpeed = 0;
    float seekMaxAngle = 0;
    mb::Ref<mb::Animator> animator;
    float rangeMax = 1000;
    float rangeMin = 1;
    float fov = 180;
    bool isFiring = false;
    float lastFireTime = 0;
    // Heard when a shot goes off, through the audio source on this object.
    std::shared_ptr<mb::AudioClip> fireSound;

    void awake() override;

    float getFov() const override { return fov; }
    float getRangeMin() const override { return rangeMin; }
    float getRangeMax() const override { return rangeMax; }
    bool CanFire() override;
    bool IsInRange(mb::GameObject* target) override;
    void Fire() override;
    void Seek(mb::GameObject* target) override;

protected:
    WeaponAI() = default;
    // The weapon's own set-up, when it is created.
    virtual void OnCreate() {}
    // What one shot does over time; the shot is over when it ends.
    virtual mb::Sequence FireSequence() = 0;
    void playFireSound();

private:
    mb::Sequence firing();
};
