/*
 * Chooses the main camera and turns camera components into the plain settings the renderer draws
 * from. view() builds a fresh CameraView from the current fields and the object's pose, so a
 * changed field counts from the next call. The clip planes are adjusted in that copy only; the
 * component keeps what was written to it.
 */
#include "platform/view/camera.h"

#include <algorithm>

#include "platform/core/class_builder.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace mb::render {

Camera* Camera::main() {
    // Only the one object this lookup returns is examined. If it has no enabled camera, the search
    // goes on over all cameras, and the result is null when none is enabled.
    if (GameObject* tagged = World::findWithTag("MainCamera"))
        for (Camera* c : tagged->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    for (Camera* c : World::findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

CameraView Camera::view() const {
    CameraView v;
    v.position = gameObject()->position();
    v.rotation = gameObject()->rotation();
    v.fieldOfView = fieldOfView;
    // A near plane at 0 would flatten the depth buffer to nothing.
    v.nearClip = std::max(nearClipPlane, 0.001f);
    // Uses the corrected near plane, so it must follow that line. Near 5 with far 2 gives far
    // 5.001, which keeps the depth range from being empty or reversed.
    v.farClip = std::max(farClipPlane, v.nearClip + 0.001f);
    v.orthographic = orthographic;
    v.orthographicSize = orthographicSize;
    v.background = backgroundColor;
    switch (clearFlags) {
        case ClearFlags::Skybox:
        case ClearFlags::SolidColor: v.clear = ClearMode::Color; break;
        case ClearFlags::Depth: v.clear = ClearMode::DepthOnly; break;
        case ClearFlags::Nothing: v.clear = ClearMode::Nothing; break;
    }
    return v;
}

CameraView Camera::defaultView(Vec3 position, Quat rotation) {
    // The renderer's own defaults are a camera component's: 60 degrees, 0.3 to 1000.
    CameraView v;
    v.position = position;
    v.rotation = rotation;
    return v;
}

MB_REGISTER(Camera) {
    c.field("fieldOfView", &Camera::fieldOfView);
    c.field("nearClipPlane", &Camera::nearClipPlane);
    c.field("farClipPlane", &Camera::farClipPlane);
    c.field("clearFlags", &Camera::clearFlags);
    c.field("backgroundColor", &Camera::backgroundColor);
    c.field("orthographic", &Camera::orthographic);
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("depth", &Camera::depth);
    // Looked up anew on each read, so it follows cameras as they are enabled or disabled.
    c.staticProperty("main", [] { return Ref<Camera>(Camera::main()); });
}

}  // namespace mb::render
