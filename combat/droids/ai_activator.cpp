/*
 * Switches a droid off and on by swapping parent and child: asleep, the droid hangs under the
 * activator; awake, the activator hangs under the droid. droidAsleep reads this from the
 * hierarchy, so there is no separate flag to keep in step. onEnable settles the state at the
 * start, and the trigger events change it afterwards.
 */
#include "combat/droids/ai_activator.h"

#include "platform/game.h"

using namespace mb;

void AIActivator::onEnable() {
    // Read once only: a later enabling could find the enlarged sphere and take 11 for a designed
    // radius of 10.
    if (!readied_) {
        readied_ = true;
        if (!targetCharacter) targetCharacter = gameObject()->parent();
        if (!sphereCollider) sphereCollider = getComponent<Collider>();
        if (sphereCollider) activeRadius = sphereCollider->radius();
    }
    if (!sphereCollider) return;
    const GameObject& self = *gameObject();
    // The largest axis scales the sphere: radius 5 under a scale of (1, 2, 1) is tested as 10.
    const float scale = std::max({self.lossyScale().x, self.lossyScale().y, self.lossyScale().z});
    if (!Physics::playerInSphere(self.transformPoint(sphereCollider->center()), sphereCollider->radius() * scale))
        switchOff();
}

bool AIActivator::droidAsleep() const { return targetCharacter && targetCharacter->parent() == gameObject(); }

void AIActivator::switchOff() {
    GameObject* droid = targetCharacter;
    if (!droid) return;
    // The activator must leave the droid before the droid goes under it, or each would be the
    // other's parent. When the droid is already below, this is skipped, since its parent is the
    // activator itself.
    if (droid->parent() != gameObject()) gameObject()->setParent(droid->parent());
    droid->setParent(gameObject());
    droid->setActive(false);
    if (sphereCollider) sphereCollider->setRadius(activeRadius);
}

void AIActivator::onTriggerEnter(Collider& other) {
    if (!other.gameObject()->compareTag("Player") || !droidAsleep()) return;
    GameObject* droid = targetCharacter;
    // The droid takes the activator's place first, so the activator can then go under it without a
    // loop.
    droid->setParent(gameObject()->parent());
    droid->setActive(true);
    gameObject()->setParent(droid);
    if (sphereCollider) sphereCollider->setRadius(activeRadius * 1.1f);
}

void AIActivator::onTriggerExit(Collider& other) {
    // A player form switched off (it changed into another form) has not gone away.
    const GameObject& player = *other.gameObject();
    if (player.compareTag("Player") && player.activeInHierarchy()) switchOff();
}

MB_REGISTER(AIActivator) {
    c.field("targetCharacter", &AIActivator::targetCharacter);
    c.field("sphereCollider", &AIActivator::sphereCollider);
    c.field("activeRadius", &AIActivator::activeRadius);
    c.property("droidAsleep", &AIActivator::droidAsleep);
}
