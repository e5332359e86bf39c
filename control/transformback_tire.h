#pragma once
#include "platform/game.h"

// On the bike's rear tyre: spins it about its own x axis in step with the bike's drive
// controller (backwards when the bike reverses, not at all when it stands).
class Transformback_Tire : public mb::Component {
    MB_CLASS(Transformback_Tire, mb::Component)
public:
    mb::Ref<mb::MotorbikeController> bikeScript;

    void start() override;
    void update() override;
};
