/*
 * Deals its damage once per enable, in a single pass over the colliders the sphere touches. There
 * is no falloff: an object at the edge takes the same amount as one at the centre.
 */
#include "combat/health/explosion_damage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/health/damage_manager.h"
#include "combat/health/damage_manager1.h"
#include "combat/droids/i_health.h"
#include "platform/game.h"

using namespace mb;

void ExplosionDamage::onEnable() {
    if (radius <= 0 || amount <= 0) return;
    // Hit-point managers take whole numbers, so 49.5 becomes 50 and 0.4 becomes 0.
    const int32_t damage = int32_t(std::lround(amount));
    std::vector<GameObject*> done;
    for (Collider* c : Physics::overlapSphere(gameObject()->position(), radius)) {
        GameObject* o = c->gameObject();
        // An object with several colliders turns up once for each of them.
        if (std::find(done.begin(), done.end(), o) != done.end()) continue;
        done.push_back(o);
        // A form's health passes the record on to its own hit points: one or the other, not both.
        if (auto* health = o->getComponent<IHealth>()) {
            // The direction points from the blast toward the object.
            DamageInfo blow(DamageType::Explosion, amount, (o->position() - gameObject()->position()).normalized());
            blow.point = o->position();
            health->OnDamage(blow);
            continue;
        }
        if (auto* hp = o->getComponent<DamageManager>()) hp->ApplyDamage(damage);
        if (auto* hp = o->getComponent<DamageManager1>()) hp->ApplyDamage(damage);
    }
}

MB_REGISTER(ExplosionDamage) {
    c.field("radius", &ExplosionDamage::radius);
    c.field("amount", &ExplosionDamage::amount);
}
