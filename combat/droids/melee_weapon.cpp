/*
 * Strikes the health that the latest range check found. IsInRange both answers and stores the
 * target in health_, so it must run before Fire for a blow to land.
 */
#include "combat/droids/melee_weapon.h"

#include "platform/game.h"

using namespace mb;

bool MeleeWeapon::IsInRange(GameObject* target) {
    if (target && weaponTransform && distance(weaponTransform->position(), target->position()) <= rangeMax) {
        // The health may sit on a child of the target. A target in reach without one counts as out
        // of range.
        health_ = InterfaceRef<IHealth>(target->getComponentInChildren<IHealth>());
        return bool(health_);
    }
    health_ = nullptr;
    // Backdates the last blow: with an interval of 1 it becomes -1, so Fire's test passes at any
    // time above 0.
    lastDamage = -damageInterval;
    return false;
}

void MeleeWeapon::Fire() {
    WeaponAI::Fire();
    if (!health_ || Time::time() <= lastDamage + damageInterval) return;
    DamageInfo info(DamageType::Melee, damage, weaponTransform ? weaponTransform->position() : Vec3{});
    health_->OnDamage(info);
    lastDamage = Time::time();
    playFireSound();
}

// The blow itself lands in Fire; the shot only moves the arms (the animator's "fire").
Sequence MeleeWeapon::FireSequence() { co_return; }

MB_REGISTER(MeleeWeapon) {
    c.field("damage", &MeleeWeapon::damage);
    c.field("damageInterval", &MeleeWeapon::damageInterval);
    c.field("lastDamage", &MeleeWeapon::lastDamage);
    c.property("health", [](const MeleeWeapon& m) {
        IHealth* h = m.target();
        return Ref<Component>(dynamic_cast<Component*>(h));
    });
}
