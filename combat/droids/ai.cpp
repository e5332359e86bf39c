#include "combat/droids/ai.h"

#include "combat/droids/ai_activator.h"
#include "combat/droids/ai_behaviour.h"
#include "combat/droids/ai_sight.h"
#include "platform/game.h"

using namespace mb;

namespace {
// The droids' sensors (the brain's and the activator's spheres, on the layer rays leave out)
// feel neither each other nor the droids' bodies: fifty droids together then cost physics no
// pairs among themselves. Nor the fixed scenery, which they would never react to: a sensor
// sphere reaching over a city block touches a thousand boxes of it.
void keepSensorsApart() {
    Physics::ignoreLayerCollision(AI::kSensorLayer, AI::kSensorLayer);
    Physics::ignoreLayerCollision(AI::kSensorLayer, AI::kDroidLayer);
    Physics::ignoreLayerCollision(AI::kSensorLayer, AI::kSceneryLayer);
}
}  // namespace

void AI::awake() {
    keepSensorsApart();
    if (!character) character = gameObject()->parent();
    // Taken whether or not the character was set, so that a copy of a droid (whose fields come
    // from its original) has its own home and parts.
    spawnPos = gameObject()->position();
    if (!animator) animator = getComponentInParent<Animator>();
    if (!sight) sight = getComponentInParent<AISight>();
    if (character) {
        if (!motor) motor = InterfaceRef<IMovementMotor>::on(character);
        if (!weapon) weapon = InterfaceRef<IWeapon>::on(character);
        if (!agent) agent = character->getComponent<NavMeshAgent>();
    }
}

void AI::start() {
    if (behaviourOnLostTrack) behaviourOnLostTrack->setEnabled(true);
    if (behaviourOnSpotted) behaviourOnSpotted->setEnabled(false);
    if (activator) activator->gameObject()->setActive(true);
}

void AI::onDisable() {
    if (behaviourOnLostTrack) behaviourOnLostTrack->setEnabled(false);
}

void AI::Activate(bool active) {
    if (animator) animator->setBool("active", active);
}

bool AI::IsActive() const { return animator && animator->getBool("active"); }

bool AI::IsReady() const { return animator && animator->statePath() == "Base Layer.Active"; }

bool AI::IsOffline() const { return animator && animator->statePath() == "Base Layer.Inactive"; }

void AI::OnSpotted() {
    if (!IsActive()) Activate(true);
    if (!behaviourOnSpotted || behaviourOnSpotted->enabled()) return;
    behaviourOnSpotted->setEnabled(true);
    if (behaviourOnLostTrack) behaviourOnLostTrack->setEnabled(false);
}

void AI::OnLostTrack() {
    if (!behaviourOnLostTrack || behaviourOnLostTrack->enabled()) return;
    behaviourOnLostTrack->setEnabled(true);
    if (behaviourOnSpotted) behaviourOnSpotted->setEnabled(false);
}

void AI::onTriggerEnter(Collider& other) {
    GameObject* player = sight ? sight->currentPlayer() : nullptr;
    if (player && other.gameObject() == player) OnSpotted();
}

bool AI::IsAttacking() const { return behaviourOnSpotted && behaviourOnSpotted->enabled(); }

bool AI::IsReturning() const { return behaviourOnLostTrack && behaviourOnLostTrack->enabled(); }

bool AI::CanSeePlayer() const { return sight && sight->playerVisible(); }

MB_REGISTER(AI) {
    c.field("behaviourOnSpotted", &AI::behaviourOnSpotted);
    c.field("behaviourOnLostTrack", &AI::behaviourOnLostTrack);
    c.field("activator", &AI::activator);
    c.field("character", &AI::character);
    c.field("spawnPos", &AI::spawnPos);
    c.field("animator", &AI::animator);
    c.field("sight", &AI::sight);
    c.property("motor", [](const AI& ai) { return Ref<Component>(ai.motor.component()); });
    c.property("weapon", [](const AI& ai) { return Ref<Component>(ai.weapon.component()); });
    c.field("agent", &AI::agent);
    c.op("OnSpotted", &AI::OnSpotted);
    c.op("OnLostTrack", &AI::OnLostTrack);
    c.op("Activate", &AI::Activate);
    c.op("IsActive", &AI::IsActive);
    c.op("IsReady", &AI::IsReady);
    c.op("IsOffline", &AI::IsOffline);
    c.op("IsAttacking", &AI::IsAttacking);
    c.op("IsReturning", &AI::IsReturning);
    c.op("CanSeePlayer", &AI::CanSeePlayer);
    c.op("SupportsNavMesh", &AI::SupportsNavMesh);
}
