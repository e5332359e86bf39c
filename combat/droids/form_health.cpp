/*
 * Turns droid damage records into the whole hit points a DamageManager keeps, and reports death
 * when either its own flag is set or those points are at zero or below.
 */
#include "combat/droids/form_health.h"

#include <cmath>

#include "combat/health/damage_manager.h"
#include "platform/game.h"

using namespace mb;

// An amount of 0.2 costs 1 point, 2.4 costs 2 and 2.5 costs 3.
int32_t FormHealth::hitPointsOf(float amount) {
    if (!(amount > 0)) return 0;  // NaN too
    // Far beyond any form's hit points, and still an int.
    return int32_t(std::max(1L, std::lround(std::min(amount, 1e9f))));
}

DamageManager* FormHealth::hitPoints() const { return getComponent<DamageManager>(); }

bool FormHealth::Dead() const {
    const DamageManager* hp = hitPoints();
    return dead_ || (hp && hp->HP <= 0);
}

void FormHealth::OnDamage(DamageInfo& info) {
    const int32_t damage = hitPointsOf(info.amount);
    DamageManager* hp = hitPoints();
    if (damage == 0 || !hp) return;
    hp->ApplyDamage(damage);
}

MB_REGISTER(FormHealth) { c.property("Dead", &FormHealth::Dead, &FormHealth::setDead); }
