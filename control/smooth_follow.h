#pragma once
#include <vector>

#include "platform/game.h"

// The level camera: follows its target at a distance behind and a height above it, with the
// height and the yaw damped, and always looks at the target. Every camera move of a level
// (intro, mission start, transformations, take-off) points it somewhere else.
class SmoothFollow : public mb::Component {
    MB_CLASS(SmoothFollow, mb::Component)
public:
    mb::Ref<mb::GameObject> target;
    float distance = 5;
    float height = 2;
    float heightDamping = 3;
    float rotationDamping = 50;
    float X = 0;
    float Y = 0;
    std::vector<mb::Ref<mb::GameObject>> cameraSwitchView;
    mb::Ref<mb::GameObject> CivilianHelper;
    mb::Ref<mb::GameObject> truck_camrotation;
    mb::Ref<mb::GameObject> playercam;
    mb::Ref<mb::GameObject> playercam1;

    static inline mb::Ref<SmoothFollow> instance;
    static inline int cameraSwitch = 0;

    void start() override;
    void lateUpdate() override;

    void CameraSwitch(mb::Ref<mb::GameObject> setcam, float setdistance, float setheight);
    void player_cams();
    void player_cams1();
    void Truck_Cam_rotation();
};
