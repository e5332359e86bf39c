#pragma once
// Cameras: the scene's eyes. Each enabled camera draws the world from its object's pose, in
// the order of `depth` (the highest last, on top); the canvases are drawn over all of them.
//
// The main camera, the one sound is heard from, is the enabled camera on the object tagged
// "MainCamera", else the first enabled camera of the scene.
//
// Clear flags: "Skybox" fills the background with the scene's sky (its solid colour when the
// scene has none), "SolidColor" with backgroundColor, "Depth" keeps what earlier cameras drew
// and only clears depth, "Nothing" clears nothing.
#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/reflect/named_enum.h"

namespace mb {
struct CameraView;  // what the renderer draws from (render/renderer.h)
}

namespace mb::render {

class Camera : public Component {
    MB_CLASS(Camera, Component)
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float depth = 0;

    static Camera* main();

    // What the renderer draws from: this camera's settings at its object's world pose. The sky
    // is the scene's business; a Skybox camera clears to its background colour.
    CameraView view() const;
    // The renderer's defaults at a pose: how a scene without a camera component is seen from
    // its "MainCamera" object.
    static CameraView defaultView(Vec3 position, Quat rotation);
};

}  // namespace mb::render

MB_NAMED_ENUM(mb::render::Camera::ClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")
