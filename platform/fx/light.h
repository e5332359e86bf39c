#pragma once
// Lights, by `lightType`: "directional" (the sun: it shines along its object's forward axis),
// "point" (all around its position, fading out at `range`) or "spot" (a cone of `spotAngle`
// degrees along the forward axis). Effects flash them by writing `intensity` and `color`.
#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace mb {

class Light : public Component {
    MB_CLASS(Light, Component)
public:
    enum class Type { Directional, Point, Spot };

    // Not named "type": that key names the component in scene files.
    Type lightType = Type::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;

    // How many lights may light each pixel; the renderer draws the brightest nearest ones.
    static inline int pixelLightCount = 4;
};

}  // namespace mb
