#pragma once
// A vehicle's follow camera: behind its target at `distance`, `height` above it, gliding after
// it and looking a little ahead. Each drive kit ships one (CarCamera, MotorbikeCamera).
#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace mb {

class GameObject;

class ChaseCamera : public Component {
    MB_CLASS(ChaseCamera, Component)
public:
    Ref<GameObject> target;
    float distance = 8;
    float height = 3;
    float damping = 5;  // per second
    float lookAhead = 2;

    void lateUpdate() override;
};

}  // namespace mb
