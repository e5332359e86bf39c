/*
 * Each frame eases the head toward the player while the droid is ready, then tries the weapon.
 * Firing depends only on the weapon's own range test, not on where the head points.
 */
#include "combat/droids/static_attack_controller.h"

#include "platform/game.h"

using namespace mb;

void StaticAttackController::onEnable() {
    if (AI* brain = ai()) brain->Activate(true);
}

void StaticAttackController::update() {
    AI* brain = ai();
    AISight* eyes = sight();
    if (!brain || !eyes) return;
    if (brain->IsReady() && head) {
        Vec3 d = eyes->playerDirection();
        if (lockVerticalRotation) d.y = 0;
        const Vec3 f = lerp(head->forward(), d, Time::deltaTime() * rotationSpeed);
        // A vector this short gives no direction to look along.
        if (f.sqrMagnitude() > 1e-12f) {
            const Quat q = Quat::lookRotation(f, Vec3::up());
            // Half the arc lies on each side: 90 allows up to 45 degrees from this object's
            // rotation. Beyond that the head keeps its last rotation.
            if (angle(gameObject()->rotation(), q) < rotationAngle * 0.5f) head->setRotation(q);
        }
    }
    if (IWeapon* w = weapon(); w && w->IsInRange(player())) w->Fire();
}

MB_REGISTER(StaticAttackController) {
    c.field("lockVerticalRotation", &StaticAttackController::lockVerticalRotation);
    c.field("rotationSpeed", &StaticAttackController::rotationSpeed);
    c.field("rotationAngle", &StaticAttackController::rotationAngle);
    c.field("head", &StaticAttackController::head);
}
