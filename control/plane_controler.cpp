/*
 * Moves the plane by the common flying step, 1.0 forward and 0.2 up per frame, under two static
 * flags that start lowers.
 */
#include "control/plane_controler.h"

#include "control/fly_motion.h"
#include "platform/game.h"

using namespace mb;

void PlaneControler::start() {
    plane_trans_check = false;
    plane_trans_up_check = false;
}

void PlaneControler::update() { flyStep(*gameObject(), plane_trans_check, plane_trans_up_check, 1.0f, 0.2f); }

MB_REGISTER(PlaneControler) {
    c.staticField("plane_trans_check", &PlaneControler::plane_trans_check);
    c.staticField("plane_trans_up_check", &PlaneControler::plane_trans_up_check);
}
