/*
 * Copies the current form's pose and hit points to the HUD's side every frame, one way only.
 */
#include "combat/health/player_health_link.h"

#include <algorithm>

#include "combat/health/damage_manager.h"
#include "combat/health/player_health.h"
#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

void PlayerHealthLink::start() {
    if (!health) health = getComponent<PlayerHealth>();
}

void PlayerHealthLink::update() {
    // Looked up each frame, because the current form can change.
    Zeb888RoboTransformControler* controller = Zeb888RoboTransformControler::inst.get();
    GameObject* form = controller ? controller->current_obj.get() : nullptr;
    if (!form || !health) return;
    gameObject()->setPosition(form->position());
    gameObject()->setRotation(form->rotation());
    // With maxHealth 100 and fullHP 3000, 1500 HP shows as 50, and an overkill of -20 as 0. A form
    // without a DamageManager leaves the last value standing.
    if (auto* hp = form->getComponent<DamageManager>(); hp && fullHP > 0)
        health->currentHealth = health->maxHealth * float(std::max(hp->HP, 0)) / fullHP;
}

MB_REGISTER(PlayerHealthLink) {
    c.field("health", &PlayerHealthLink::health);
    c.field("fullHP", &PlayerHealthLink::fullHP);
}
