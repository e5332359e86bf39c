#pragma once
// Keeps the followed object in sight: on the camera's object, after the frame's camera moves,
// whatever stands between the camera and its target fades to `fadedVisibility` (its materials'
// "_Visibility"), and so does whatever the camera itself is inside; once clear again it fades
// back and gets its shared materials back. Rays go out to the camera from the target's foot
// and from `targetHeight` above it, so a form behind a low wall stays visible too.
//
// The target is `target`, else the first active object tagged `targetTag`. Faded: the object
// of each collider met (its own renderers and those below it), never the target's own, nor
// triggers.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace mb {

class GameObject;
class Material;
class Renderable;

class OccluderFade : public Component {
    MB_CLASS(OccluderFade, Component)
public:
    Ref<GameObject> target;
    std::string targetTag = "Player";
    float targetHeight = 4;
    float fadedVisibility = 0.25f;
    float fadeSpeed = 4;       // visibility a second
    float cameraRadius = 0.6f; // what the camera is this close to counts as in the way

    // Objects faded (or on their way back) now.
    int fading() const { return int(faded_.size()); }

    void lateUpdate() override;
    void onDisable() override;

private:
    struct Faded {
        Ref<GameObject> object;
        float visibility = 1;
        bool wanted = false;  // stands in the way this frame
        struct Slot {
            Ref<Renderable> renderer;
            std::vector<std::shared_ptr<Material>> shared;
        };
        std::vector<Slot> renderers;
    };
    GameObject* followed() const;
    void mark(GameObject& object, const GameObject& keep);
    static void show(Faded& f, float visibility);
    static void restore(Faded& f);

    std::unordered_map<const GameObject*, Faded> faded_;
};

}  // namespace mb
