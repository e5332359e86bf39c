/*
 * Registers a light's fields, and the class-wide pixelLightCount, under the names that bindings
 * use.
 */
#include "platform/fx/light.h"

#include "platform/core/class_builder.h"
#include "platform/reflect/named_enum.h"

// The names stand in the order of the enumerators.
MB_NAMED_ENUM(mb::Light::Type, "directional", "point", "spot")

namespace mb {

MB_REGISTER(Light) {
    c.field("lightType", &Light::lightType);
    c.field("color", &Light::color);
    c.field("intensity", &Light::intensity);
    c.field("range", &Light::range);
    c.field("spotAngle", &Light::spotAngle);
    c.staticField("pixelLightCount", &Light::pixelLightCount);
}

}  // namespace mb
