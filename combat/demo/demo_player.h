#pragma once
#include "platform/game.h"

class MovementMotor;

// The test player: the input axes "Horizontal" and "Vertical", in its own frame, become its
// motor's movement direction.
class DemoPlayer : public mb::Component {
    MB_CLASS(DemoPlayer, mb::Component)
public:
    void start() override;
    void update() override;

private:
    mb::Ref<MovementMotor> motor_;
};
