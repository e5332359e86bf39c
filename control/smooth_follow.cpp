/*
 * Eases the camera's yaw and height toward the target's in each lateUpdate, rebuilds its position
 * from them and then aims it. CameraSwitch and its three presets only store a new target, distance
 * and height, which the next lateUpdate acts on. The static instance, set in start, gives other
 * code its way to the running camera.
 */
#include "control/smooth_follow.h"

#include "platform/game.h"

using namespace mb;

void SmoothFollow::start() {
    instance = Ref<SmoothFollow>(this);
    cameraSwitch = 0;
}

void SmoothFollow::lateUpdate() {
    if (!target) return;
    GameObject* self = gameObject();
    const float dt = Time::deltaTime();

    float wantedYaw = target->eulerAngles().y + X;
    float wantedHeight = target->position().y + height;
    // Damping times frame time is the share of the gap closed in this frame: at 0.02 s, a
    // heightDamping of 3 closes 6 % and a rotationDamping of 50 closes all of it.
    float yaw = lerpAngle(self->eulerAngles().y, wantedYaw, rotationDamping * dt);
    float y = lerp(self->position().y, wantedHeight, heightDamping * dt);

    // The horizontal place follows the target at once; only height and yaw lag behind.
    Vec3 place = target->position() - Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
    // Replaces the height that came with the target's position, which would bypass the damping.
    place.y = y;
    self->setPosition(place);
    // Aimed last, because the direction depends on the place just set.
    self->lookAt(target->position());
}

// The camera jumps sideways to the new target at the next lateUpdate, while height and yaw ease
// over from the old view. An empty setcam leaves the camera standing where it is.
void SmoothFollow::CameraSwitch(Ref<GameObject> setcam, float setdistance, float setheight) {
    target = setcam;
    distance = setdistance;
    height = setheight;
}

void SmoothFollow::player_cams() { CameraSwitch(playercam, 0, 0); }
void SmoothFollow::player_cams1() { CameraSwitch(playercam1, 9, 3); }
void SmoothFollow::Truck_Cam_rotation() { CameraSwitch(truck_camrotation, 4.52f, 1.79f); }

MB_REGISTER(SmoothFollow) {
    c.field("target", &SmoothFollow::target);
    c.field("distance", &SmoothFollow::distance);
    c.field("height", &SmoothFollow::height);
    c.field("heightDamping", &SmoothFollow::heightDamping);
    c.field("rotationDamping", &SmoothFollow::rotationDamping);
    c.field("X", &SmoothFollow::X);
    c.field("Y", &SmoothFollow::Y);
    c.field("cameraSwitchView", &SmoothFollow::cameraSwitchView);
    c.field("CivilianHelper", &SmoothFollow::CivilianHelper);
    c.field("truck_camrotation", &SmoothFollow::truck_camrotation);
    c.field("playercam", &SmoothFollow::playercam);
    c.field("playercam1", &SmoothFollow::playercam1);
    c.staticField("instance", &SmoothFollow::instance);
    c.staticField("cameraSwitch", &SmoothFollow::cameraSwitch);
    c.op("CameraSwitch", &SmoothFollow::CameraSwitch);
    c.op("player_cams", &SmoothFollow::player_cams);
    c.op("player_cams1", &SmoothFollow::player_cams1);
    c.op("Truck_Cam_rotation", &SmoothFollow::Truck_Cam_rotation);
}
