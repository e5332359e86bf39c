#include "combat/droids/droid_health.h"

#include "combat/droids/ai.h"
#include "combat/droids/droid_destroyer.h"
#include "platform/game.h"

using namespace mb;

AI* DroidHealth::ai() {
    if (!ai_) ai_ = getComponentInChildren<AI>(true);
    return ai_;
}

void DroidHealth::OnDamage(DamageInfo& info) {
    AI* brain = ai();
    if (!brain || !brain->IsReady()) return;
    applyDamage(info);
    if (!dead) brain->OnSpotted();
}

void DroidHealth::OnDeath() {
    if (!debris) return;
    GameObject& self = *gameObject();
    GameObject* copy = World::instantiate(debris, self.position(), self.rotation());
    if (auto* destroyer = copy ? copy->getComponent<DroidDestroyer>() : nullptr)
        destroyer->SetTarget(&self);
    else
        self.setActive(false);
}

MB_REGISTER(DroidHealth) { c.field("debris", &DroidHealth::debris); }
