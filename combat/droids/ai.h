#pragma once
#include "combat/droids/i_movement_motor.h"
#include "combat/droids/i_weapon.h"
#include "combat/droids/interface_ref.h"
#include "platform/game.h"

class AIActivator;
class AIBehaviour;
class AISight;

// A droid's brain, on the "Brain" child of the droid: switches between the behaviour for a
// spotted player and the one for a lost player, and wakes the droid through its animator's
// bool "active". The droid is ready once the animator has reached "Base Layer.Active": every
// behaviour and motor waits for that, so the wake-up animation gates the whole droid.
class AI : public mb::Component {
    MB_CLASS(AI, mb::Component)
public:
    mb::Ref<AIBehaviour> behaviourOnSpotted;
    mb::Ref<AIBehaviour> behaviourOnLostTrack;
    mb::Ref<AIActivator> activator;
    mb::Ref<mb::GameObject> character;  // the droid's root; the brain's parent when not set
    mb::Vec3 spawnPos;                  // home, where the brain was when created
    mb::Ref<mb::Animator> animator;
    mb::Ref<AISight> sight;
    InterfaceRef<IMovementMotor> motor;
    InterfaceRef<IWeapon> weapon;
    mb::Ref<mb::NavMeshAgent> agent;

    // The layers of the droids' sensors (left out of rays), of their bodies and of the fixed
    // scenery (ground, buildings, walls, trees, lamps, parked cars).
    static constexpr int kSensorLayer = 2;
    static constexpr int kDroidLayer = 9;
    static constexpr int kSceneryLayer = 10;

    void awake() override;
    void start() override;
    void onDisable() override;
    void onTriggerEnter(mb::Collider& other) override;

    void OnSpotted();
    void OnLostTrack();
    void Activate(bool active);
    bool IsActive() const;
    bool IsReady() const;
    bool IsOffline() const;
    bool IsAttacking() const;
    bool IsReturning() const;
    bool CanSeePlayer() const;
    bool SupportsNavMesh() const { return bool(agent); }
};
