#pragma once
#include "combat/droids/damage_type.h"
#include "platform/game.h"

// One blow, made by the attacker and handed by reference to the victim's IHealth::OnDamage.
// The victim does not keep it after the call.
struct DamageInfo {
    DamageType type = DamageType::None;
    float amount = 0;  // hit points to remove; only more than 0 has an effect
    mb::Vec3 point{0, 0, 0};
    mb::Vec3 normal{0, 0, 1};
    mb::Vec3 direction{0, -1, 0};  // from the attacker toward the victim
    mb::Ref<mb::GameObject> instigator;

    explicit DamageInfo(float amount);
    DamageInfo(DamageType type, float amount);
    DamageInfo(DamageType type, float amount, mb::Vec3 fromDirection);
    DamageInfo(DamageType type, float amount, mb::Vec3 fromDirection, const mb::RaycastHit& hit);
    DamageInfo(DamageType type, float amount, mb::Vec3 fromDirection, const mb::RaycastHit& hit,
               mb::GameObject* attacker);
};
