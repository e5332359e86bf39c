#include "combat/health/explosion_damage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/health/damage_manager.h"
#include "combat/health/damage_manager1.h"
#include "platform/game.h"

using namespace mb;

void ExplosionDamage::onEnable() {
    if (radius <= 0 || amount <= 0) return;
    const int32_t damage = int32_t(std::lround(amount));
    std::vector<GameObject*> done;
    for (Collider* c : Physics::overlapSphere(gameObject()->position(), radius)) {
        GameObject* o = c->gameObject();
        if (std::find(done.begin(), done.end(), o) != done.end()) continue;
        done.push_back(o);
        // A manager may die of an earlier one's blast and take its object along; look each up now.
        if (auto* hp = o->getComponent<DamageManager>()) hp->ApplyDamage(damage);
        if (auto* hp = o->getComponent<DamageManager1>()) hp->ApplyDamage(damage);
    }
}

MB_REGISTER(ExplosionDamage) {
    c.field("radius", &ExplosionDamage::radius);
    c.field("amount", &ExplosionDamage::amount);
}
