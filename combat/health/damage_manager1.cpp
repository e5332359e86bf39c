/*
 * Takes damage until the hit points run out, then reports the kill once and switches the object
 * off. Enabling it again refills the hit points and re-arms the report.
 */
#include "combat/health/damage_manager1.h"

#include "combat/health/damage_manager.h"
#include "platform/game.h"

using namespace mb;

void DamageManager1::start() { checkonetime = true; }

void DamageManager1::onEnable() {
    HP = 100;
    checkonetime = true;
}

void DamageManager1::ApplyDamage(int32_t damage) {
    if (HP < 0) return;
    hitpoints::playHitSound(HitSound, *gameObject());
    HP -= damage;
    if (HP <= 0 && checkonetime) Dead();
}

void DamageManager1::Dead() {
    // Cleared before the accounting, so a further hit during it can't count the same kill twice.
    checkonetime = false;
    hitpoints::accountFor(gameObject());
    gameObject()->setActive(false);
}

MB_REGISTER(DamageManager1) {
    c.field("HitSound", &DamageManager1::HitSound);
    c.field("Effect", &DamageManager1::Effect);
    c.field("HP", &DamageManager1::HP);
    c.field("checkonetime", &DamageManager1::checkonetime);
    c.op("ApplyDamage", &DamageManager1::ApplyDamage);
    c.op("Dead", &DamageManager1::Dead);
}
