#pragma once
// The car drive controller: four wheels, the front two steering, all four driven, with an
// anti-roll bar on each axle that holds the body flat in a curve.
#include "platform/kits/chase_camera.h"
#include "platform/kits/drive_controller.h"

namespace mb {

class CarController : public DriveController {
    MB_CLASS(CarController, DriveController)
public:
    Ref<GameObject> frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel;
    float antiRoll = 8000;  // N per metre of difference between the two sides' compression

    void start() override;

protected:
    void stabilise(PhysicsBody& body, float dt) override;
};

// The car kit's own follow camera (the level leaves it off and follows with its own camera).
class CarCamera : public ChaseCamera {
    MB_CLASS(CarCamera, ChaseCamera)
};

}  // namespace mb
