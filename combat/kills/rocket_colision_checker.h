#pragma once
#include "platform/game.h"

// The level's kill accounting, on the object tagged "controls": a destroyed target is counted
// by its tag, blown up and replaced by a wreck whose parts fall apart. Traffic cars blow up too,
// without counting, when destroyed or when this object runs into one.
class RocketColisionChecker : public mb::Component {
    MB_CLASS(RocketColisionChecker, mb::Component)
public:
    mb::Ref<mb::GameObject> bulletCarExplosion;
    mb::Ref<mb::GameObject> dummyCar;
    mb::Ref<mb::GameObject> dummydroid;
    mb::Ref<mb::GameObject> robotDummy;
    mb::Ref<mb::GameObject> tankDummy;
    mb::Ref<mb::GameObject> mechroboDummy;
    mb::Ref<mb::GameObject> animaldummy;
    mb::Ref<mb::GameObject> bulletImpactFX;

    void show_damgaecar(mb::Ref<mb::GameObject> colinfo);
    void onCollisionEnter(const mb::Collision& collision) override;

private:
    void explodeAt(const mb::GameObject& target);
    // A copy of the wreck at the target's pose, every part of it thrown loose.
    void wreck(const mb::Ref<mb::GameObject>& wreckTemplate, const mb::GameObject& target);
    void blowUpTrafficCar(mb::GameObject& car, const char* logLine);
};
