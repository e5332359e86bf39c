/*
 * Hands the class's two static fly flags to flyStep every frame with the steps 0.001 and 0.2.
 * Static flags outlive the component, so start lowers both before a new flight.
 */
#include "control/roboflycontroler.h"

#include "control/fly_motion.h"
#include "platform/game.h"

using namespace mb;

void Roboflycontroler::start() {
    car_trans_check = false;
    car_trans_up_check = false;
}

void Roboflycontroler::update() { flyStep(*gameObject(), car_trans_check, car_trans_up_check, 0.001f, 0.2f); }

MB_REGISTER(Roboflycontroler) {
    c.staticField("car_trans_check", &Roboflycontroler::car_trans_check);
    c.staticField("car_trans_up_check", &Roboflycontroler::car_trans_up_check);
}
