#pragma once
#include "platform/game.h"

// A slow shot that creeps forward for two seconds of real time, then goes.
class Bullet : public mb::Component {
    MB_CLASS(Bullet, mb::Component)
public:
    float startTime = 0;

    void start() override;
    void update() override;
};
