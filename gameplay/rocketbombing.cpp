/*
 * Fires one rocket per call by copying the template at the muzzle and giving the copy's body a
 * velocity; the sound comes first, so it plays even when no rocket can be made.
 */
#include "gameplay/rocketbombing.h"

#include "platform/game.h"

using namespace mb;

void Rocketbombing::onfirerocket() {
    if (player && rocketsound) player->playOneShot(rocketsound);
    if (!bullet || !muzzlePoint) {
        // With both references unset, only bullet is named in the log.
        mb::log("Rocketbombing on '" + gameObject()->name + "': " + (bullet ? "muzzlePoint" : "bullet") +
                " is not set; no rocket");
        return;
    }
    GameObject* copy = World::instantiate(bullet->gameObject(), muzzlePoint->position(), muzzlePoint->rotation());
    if (auto* body = copy->getComponent<PhysicsBody>()) body->setVelocity(muzzlePoint->forward() * speed);
}

MB_REGISTER(Rocketbombing) {
    c.field("bullet", &Rocketbombing::bullet);
    c.field("muzzlePoint", &Rocketbombing::muzzlePoint);
    c.field("speed", &Rocketbombing::speed);
    c.field("rocketsound", &Rocketbombing::rocketsound);
    c.field("player", &Rocketbombing::player);
    c.op("onfirerocket", &Rocketbombing::onfirerocket);
}
