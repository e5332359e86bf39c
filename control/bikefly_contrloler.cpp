/*
 * Feeds two shared flags to the common flying step, 0.7 forward and 0.3 up per frame.
 */
#include "control/bikefly_contrloler.h"

#include "control/fly_motion.h"
#include "platform/game.h"

using namespace mb;

void BikeflyContrloler::start() {
    // The flags are static, so they would otherwise keep their values from an earlier bike.
    bike_trans_check = false;
    bike_trans_up_check = false;
}

void BikeflyContrloler::update() { flyStep(*gameObject(), bike_trans_check, bike_trans_up_check, 0.7f, 0.3f); }

MB_REGISTER(BikeflyContrloler) {
    c.staticField("bike_trans_check", &BikeflyContrloler::bike_trans_check);
    c.staticField("bike_trans_up_check", &BikeflyContrloler::bike_trans_up_check);
}
