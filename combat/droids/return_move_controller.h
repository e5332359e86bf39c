#pragma once
#include "combat/droids/ai_behaviour.h"

class PatrolRoute;

// A moving droid's return once it has lost the player. Three ways home, chosen when enabled:
// along the navigation mesh to its spawn point (a droid with an agent: it never cuts through
// buildings), straight back to it (no agent, no route), or round a patrol route (never dormant).
// Arrived home, the droid switches off and this behaviour disables itself.
class ReturnMoveController : public AIBehaviour {
    MB_CLASS(ReturnMoveController, AIBehaviour)
public:
    mb::Ref<PatrolRoute> patrolRoute;
    int32_t nextPatrolPoint = 0;
    int32_t patrolDirection = 1;
    static constexpr float patrolPointRadius = 0.5f;

    enum class Mode { NavMesh, Straight, Patrol };

    void onEnable() override;
    void onDisable() override;
    void update() override;
    Mode mode() const { return mode_; }

private:
    void arrive();
    void patrol(IMovementMotor& m);
    Mode mode_ = Mode::Straight;
};

MB_NAMED_ENUM(ReturnMoveController::Mode, "NavMesh", "Straight", "Patrol")
