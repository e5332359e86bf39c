/*
 * Decides what a blow does to a droid by whether its AI is ready and whether a DamageManager sits
 * beside it. Records arrive through OnDamage and go either to the DamageManager or to Health's own
 * damage, which calls OnDeath at zero. Integer hits arrive through ApplyDamage, which only shows
 * them when there is a DamageManager and otherwise wraps them in a record for OnDamage.
 */
#include "combat/droids/droid_health.h"

#include "combat/droids/ai.h"
#include "combat/droids/droid_destroyer.h"
#include "combat/droids/form_health.h"
#include "combat/health/damage_manager.h"
#include "platform/game.h"

using namespace mb;

AI* DroidHealth::ai() {
    if (!ai_) ai_ = getComponentInChildren<AI>(true);
    return ai_;
}

DamageManager* DroidHealth::hitPoints() const { return getComponent<DamageManager>(); }

void DroidHealth::turnOnAttacker(AI& brain) {
    // A last blow to a counted droid has already handed it to the kill accounting.
    if (!dead && gameObject()->activeInHierarchy()) brain.OnSpotted();
}

void DroidHealth::OnDamage(DamageInfo& info) {
    AI* brain = ai();
    if (!brain || !brain->IsReady()) return;
    if (DamageManager* hp = hitPoints()) {
        if (takes(info)) {
            // Shown before the hit points come off, because losing the last of them can take the
            // droid away.
            showBlow(info);
            hp->ApplyDamage(FormHealth::hitPointsOf(info.amount));
        }
    } else {
        applyDamage(info);
    }
    turnOnAttacker(*brain);
}

void DroidHealth::ApplyDamage(int32_t damage) {
    AI* brain = ai();
    if (!brain || !gameObject()->activeInHierarchy()) return;
    if (!brain->IsReady()) {
        // Idle or still waking: the hit does the droid no harm, but it turns on whoever shot.
        turnOnAttacker(*brain);
        return;
    }
    DamageInfo info{float(damage)};
    if (!hitPoints()) {
        OnDamage(info);
        return;
    }
    if (takes(info)) showBlow(info);
    turnOnAttacker(*brain);
}

void DroidHealth::OnDeath() {
    if (!debris) return;
    GameObject& self = *gameObject();
    GameObject* copy = World::instantiate(debris, self.position(), self.rotation());
    // SetTarget switches the droid off itself; without a copy or its DroidDestroyer that has to be
    // done here.
    if (auto* destroyer = copy ? copy->getComponent<DroidDestroyer>() : nullptr)
        destroyer->SetTarget(&self);
    else
        self.setActive(false);
}

MB_REGISTER(DroidHealth) {
    c.field("debris", &DroidHealth::debris);
    c.op("ApplyDamage", &DroidHealth::ApplyDamage);
}
