#pragma once
#include <memory>
#include <vector>

#include "platform/game.h"

// Gives the robot form the model the player chose: its animator takes that model's skeleton
// and the model itself is switched on, once, when the level starts.
class RobotMaterial : public mb::Component {
    MB_CLASS(RobotMaterial, mb::Component)
public:
    // One entry per player model, by the stored "Robot" choice.
    std::vector<std::shared_ptr<mb::Avatar>> Avatar;
    std::vector<mb::Ref<mb::GameObject>> Robo;

    void start() override;

private:
    void choose(int k);
};
