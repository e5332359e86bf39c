#pragma once
#include "combat/droids/i_health.h"
#include "combat/droids/interface_ref.h"
#include "combat/droids/weapon_ai.h"

// Blows at whatever health is within rangeMax, at most once per damageInterval while the
// droid keeps attacking; a target that leaves and comes back is struck at once.
class MeleeWeapon : public WeaponAI {
    MB_CLASS(MeleeWeapon, WeaponAI)
public:
    float damage = 0;
    float damageInterval = 1;
    float lastDamage = 0;

    bool IsInRange(mb::GameObject* target) override;
    void Fire() override;
    IHealth* target() const { return health_.get(); }

protected:
    mb::Sequence FireSequence() override;

private:
    InterfaceRef<IHealth> health_;
};
