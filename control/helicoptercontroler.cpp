/*
 * Applies the common flying step while its static flags are raised, 0.7 forward and 0.2 up; start
 * lowers both so no earlier flight carries over.
 */
#include "control/helicoptercontroler.h"

#include "control/fly_motion.h"
#include "platform/game.h"

using namespace mb;

void Helicoptercontroler::start() {
    heli_trans_check = false;
    heli_trans_up_check = false;
}

void Helicoptercontroler::update() { flyStep(*gameObject(), heli_trans_check, heli_trans_up_check, 0.7f, 0.2f); }

MB_REGISTER(Helicoptercontroler) {
    c.staticField("heli_trans_check", &Helicoptercontroler::heli_trans_check);
    c.staticField("heli_trans_up_check", &Helicoptercontroler::heli_trans_up_check);
}
