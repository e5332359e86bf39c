/*
 * Drives the common flying step from two static flags: with both raised, ten unpaused frames move
 * the form 8 forward and 2 up.
 */
#include "control/carflycontroler.h"

#include "control/fly_motion.h"
#include "platform/game.h"

using namespace mb;

void Carflycontroler::start() {
    car_trans_check = false;
    car_trans_up_check = false;
}

void Carflycontroler::update() { flyStep(*gameObject(), car_trans_check, car_trans_up_check, 0.8f, 0.2f); }

MB_REGISTER(Carflycontroler) {
    c.staticField("car_trans_check", &Carflycontroler::car_trans_check);
    c.staticField("car_trans_up_check", &Carflycontroler::car_trans_up_check);
}
