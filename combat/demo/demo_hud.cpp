/*
 * Copies the player's health to the bar and label each frame, and on death shows the panel, stops
 * the player and listens for the restart key.
 */
#include "combat/demo/demo_hud.h"

#include <cmath>
#include <string>

#include "combat/demo/demo_player.h"
#include "combat/droids/health.h"
#include "combat/droids/movement_motor.h"
#include "platform/game.h"

using namespace mb;

void DemoHud::update() {
    if (!health) return;
    // A maximum of zero gives an empty bar instead of a division by zero.
    const float share = health->maxHealth > 0 ? health->health / health->maxHealth : 0;
    if (bar) bar->setFillAmount(share);
    // Rounded up, so a player living on 0.2 still reads HP 1.
    if (label) label->text = "HP " + std::to_string(int(std::ceil(health->health)));
    if (!health->dead) return;
    // The panel's own active state makes this block run once per death.
    if (deadPanel && !deadPanel->activeSelf()) {
        deadPanel->setActive(true);
        // A destroyed player stands still.
        GameObject* player = health->gameObject();
        if (auto* input = player->getComponent<DemoPlayer>()) input->setEnabled(false);
        if (auto* motor = player->getComponent<MovementMotor>()) motor->movementDirection = Vec3::zero();
    }
    if (Keys::down("r") || Keys::down("pad_start")) Scenes::load(Scenes::activeName());
}

MB_REGISTER(DemoHud) {
    c.field("health", &DemoHud::health);
    c.field("bar", &DemoHud::bar);
    c.field("label", &DemoHud::label);
    c.field("deadPanel", &DemoHud::deadPanel);
}
