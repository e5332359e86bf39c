/*
 * Counts scaled time from each enable, then switches the object off or hands it to World::destroy.
 */
#include "platform/fx/lifetime.h"

#include "platform/core/world.h"
#include "platform/core/class_builder.h"
#include "platform/time/clock.h"

namespace mb {

void Lifetime::onEnable() { until_ = Time::timeAsDouble() + seconds; }

void Lifetime::update() {
    if (Time::timeAsDouble() < until_) return;
    // Destruction waits for the frame's end, so updates before then must not ask again.
    until_ = 1e300;  // once
    if (deactivateOnly)
        gameObject()->setActive(false);
    else
        World::destroy(gameObject());
}

MB_REGISTER(Lifetime) {
    c.field("seconds", &Lifetime::seconds);
    c.field("deactivateOnly", &Lifetime::deactivateOnly);
}

}  // namespace mb
