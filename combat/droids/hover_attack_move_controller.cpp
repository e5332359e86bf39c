/*
 * Each update wakes the brain if needed, steers the motor along the sight's direction to the
 * player once the brain is ready, and then tries the weapon, which does not wait for readiness.
 */
#include "combat/droids/hover_attack_move_controller.h"

#include "platform/game.h"

using namespace mb;

void HoverAttackMoveController::update() {
    AI* brain = ai();
    AISight* eyes = sight();
    if (!brain || !eyes) return;
    if (!brain->IsActive()) brain->Activate(true);
    if (brain->IsReady()) {
        if (IMovementMotor* m = motor()) {
            // The vector's length counts as the distance: with the default minimum of 0.3, a
            // length of 0.2 brakes and 0.5 gives a full unit direction.
            const Vec3 d = eyes->GetPlayerNearestDirection(0.5f);
            // Slows down over a few frames instead of stopping dead.
            if (d.magnitude() < targetDistanceMin)
                m->setMovementDirection(m->getMovementDirection() * 0.1f);
            else
                m->setMovementDirection(d.normalized());
        }
    }
    if (IWeapon* w = weapon(); w && w->IsInRange(player())) w->Fire();
}

MB_REGISTER(HoverAttackMoveController) { c.field("targetDistanceMin", &HoverAttackMoveController::targetDistanceMin); }
