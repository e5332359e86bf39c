#pragma once
// The motorbike drive controller: a steering front wheel and a driven rear wheel. On the ground
// its body is kept upright by a spring about its heading, and its rider and frame (under `leanPivot`)
// lean into every curve as far as the speed and the rate of turn call for. The rear wheel's
// model follows the suspension; its spin is left to the scene (the game's tyre spinner reads
// `currentSpeed`).
#include "platform/kits/chase_camera.h"
#include "platform/kits/drive_controller.h"

namespace mb {

class MotorbikeController : public DriveController {
    MB_CLASS(MotorbikeController, DriveController)
public:
    Ref<GameObject> frontWheel, rearWheel;
    Ref<GameObject> leanPivot;   // what leans: frame, rider, wheels
    Ref<GameObject> handlebar;   // turns with the front wheel
    float maxLean = 40;          // degrees
    float leanSpeed = 90;        // degrees per second
    float uprightStiffness = 60; // per second², about the heading
    float uprightDamping = 12;   // per second

    float lean() const { return lean_; }  // degrees, positive to the right

    void start() override;

protected:
    void stabilise(PhysicsBody& body, float dt) override;
    void animate(float dt) override;

private:
    float lean_ = 0;
    Quat leanRest_, handlebarRest_;
};

// The motorbike kit's own follow camera (the level switches it off when a change of form begins).
class MotorbikeCamera : public ChaseCamera {
    MB_CLASS(MotorbikeCamera, ChaseCamera)
};

}  // namespace mb
