/*
 * Empties the image when enabled, then adds each frame's share: with 4 seconds, a 0.02 s frame
 * adds 0.005. Zero or negative seconds add nothing, which also avoids the division by zero.
 */
#include "frontend/fill_over_time.h"

#include "platform/game.h"

using namespace mb;

void FillOverTime::onEnable() {
    if (image) image->setFillAmount(0);
}

void FillOverTime::update() {
    if (image && seconds > 0) image->setFillAmount(image->fillAmount() + Time::deltaTime() / seconds);
}

MB_REGISTER(FillOverTime) {
    c.field("image", &FillOverTime::image);
    c.field("seconds", &FillOverTime::seconds);
}
