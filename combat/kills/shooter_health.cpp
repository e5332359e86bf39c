/*
 * Turns a hand touch into a kill once the health bar reads exactly zero; with no bar or image,
 * touches are merely logged.
 */
#include "combat/kills/shooter_health.h"

#include "combat/kills/enemy_shoot1.h"
#include "platform/game.h"

using namespace mb;

void ShooterHealth::onTriggerEnter(Collider& other) {
    if (!other.compareTag("PlayerHand")) return;
    mb::log("Collider:" + other.tag());
    auto* bar = HealthBar ? HealthBar->getComponent<ui::Image>() : nullptr;
    if (!bar || bar->fillAmount() != 0) return;
    if (auto* shooter = getComponent<EnemyShoot1>()) shooter->Die();
    // Removes this component, not the enemy, which Die leaves standing for five more seconds.
    World::destroy(this);
}

MB_REGISTER(ShooterHealth) {
    c.field("HealthBar", &ShooterHealth::HealthBar);
    c.field("Target", &ShooterHealth::Target);
}
