/*
 * Switches the animator's bool "start" on and off for the transformation model, using the Animator
 * that start() fetches from the same object.
 */
#include "gameplay/tranformationplayer.h"

#include "platform/game.h"

using namespace mb;

void Tranformationplayer::start() {
    // Replaces whatever was assigned to the registered field; if nothing is found, both operations
    // do nothing.
    anim = getComponent<Animator>();
    if (!anim) mb::log("Tranformationplayer on '" + name() + "': no Animator on the object");
}

void Tranformationplayer::play_transformation() {
    if (anim) anim->setBool("start", true);
}

void Tranformationplayer::off_transformation() {
    if (anim) anim->setBool("start", false);
}

MB_REGISTER(Tranformationplayer) {
    c.field("anim", &Tranformationplayer::anim);
    c.op("play_transformation", &Tranformationplayer::play_transformation);
    c.op("off_transformation", &Tranformationplayer::off_transformation);
}
