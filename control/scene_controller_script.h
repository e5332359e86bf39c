#pragma once
#include "platform/game.h"

namespace mb {
class SplineFollower;
}

// The scene controller of the door-and-dummy demonstration: once the camera has run its path,
// it rides on with the dinosaur and the door is told to start the motion.
class SceneControllerScript : public mb::Component {
    MB_CLASS(SceneControllerScript, mb::Component)
public:
    enum class SceneState { CameraMoveAround = 0, Motion = 1 };

    SceneState currentSceneState = SceneState::CameraMoveAround;

    void awake() override;
    void update() override;

private:
    mb::Ref<mb::SplineFollower> cameraPath_;
};

MB_NAMED_ENUM(SceneControllerScript::SceneState, "CameraMoveAround", "Motion")
