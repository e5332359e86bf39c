/*
 * Each late update glides the camera towards a point behind and above the target, then turns it to
 * look ahead of the target.
 */
#include "platform/kits/chase_camera.h"

#include "platform/core/class_builder.h"
#include "platform/core/game_object.h"
#include "platform/time/clock.h"

namespace mb {

void ChaseCamera::lateUpdate() {
    GameObject* followed = target.get();
    if (!followed) return;
    GameObject& self = *gameObject();
    // Flattened so the target's pitch does not swing the camera; a target facing straight up
    // leaves no heading, hence the fallback.
    Vec3 heading = projectOnPlane(followed->forward(), Vec3::up()).normalized();
    if (heading == Vec3::zero()) heading = Vec3::forward();
    Vec3 wanted = followed->position() - heading * distance + Vec3::up() * height;
    // Damping 5 at 0.02 s closes a tenth of the gap; the clamp prevents overshoot on long frames.
    float t = clamp01(damping * Time::deltaTime());
    self.setPosition(self.position() + (wanted - self.position()) * t);
    self.lookAt(followed->position() + heading * lookAhead + Vec3::up() * (height * 0.3f));
}

MB_REGISTER(ChaseCamera) {
    c.field("target", &ChaseCamera::target);
    c.field("distance", &ChaseCamera::distance);
    c.field("height", &ChaseCamera::height);
    c.field("damping", &ChaseCamera::damping);
    c.field("lookAhead", &ChaseCamera::lookAhead);
}

}  // namespace mb
