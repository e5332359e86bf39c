/*
 * Switches the leopard between its "run" and "idle" animations on stick events and keeps the
 * footstep loop in step with them. The handler listens only while enabled, and soundcheck
 * remembers whether the loop counts as started.
 */
#include "control/leopard_joy_stick.h"

#include "control/joy_stick_handler.h"
#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

namespace {
// Both handlers share this filter, so in fly mode neither the animation nor the sound reacts to
// the stick.
bool onSecondStickOnGround(const JoystickEvent& move) {
    return move.joystickName == "player2joystick" && !Zeb888RoboTransformControler::flymode;
}
}  // namespace

void LeopardJoyStick::onEnable() {
    Joystick::onMove.subscribe(this, &LeopardJoyStick::On_JoystickMove);
    Joystick::onMoveEnd.subscribe(this, &LeopardJoyStick::On_JoystickMoveEnd);
}

void LeopardJoyStick::onDisable() {
    Joystick::onMove.unsubscribe(this, &LeopardJoyStick::On_JoystickMove);
    Joystick::onMoveEnd.unsubscribe(this, &LeopardJoyStick::On_JoystickMoveEnd);
}

void LeopardJoyStick::onDestroy() { onDisable(); }

void LeopardJoyStick::start() {
    joystick = World::find("playerjoystick");
    anim = getComponent<Animator>();
    if (!anim) mb::log("LeopardJoyStick on '" + name() + "': no Animator on the object");
    // Set as if the loop were already playing: the first stroke is silent, its end clears the
    // flag, and the second stroke starts the sound.
    soundcheck = true;
}

void LeopardJoyStick::On_JoystickMove(const JoystickEvent& move) {
    if (!onSecondStickOnGround(move)) return;
    if (anim) anim->play("run");
    // Further move events in the same stroke find the flag set, so the loop is not restarted from
    // its beginning.
    if (!soundcheck) {
        startFootsteps(audio.get(), footstepsound);
        soundcheck = true;
    }
}

// Like the robot's, the end of a stroke stops the loop, so every stroke after the first one
// is heard.
void LeopardJoyStick::On_JoystickMoveEnd(const JoystickEvent& move) {
    if (!onSecondStickOnGround(move)) return;
    if (anim) anim->play("idle");
    if (soundcheck) {
        if (audio) {
            audio->clip = nullptr;
            audio->stop();
        }
        soundcheck = false;
    }
}

MB_REGISTER(LeopardJoyStick) {
    c.field("joystick", &LeopardJoyStick::joystick);
    c.field("anim", &LeopardJoyStick::anim);
    c.field("charac", &LeopardJoyStick::charac);
    c.field("footstepsound", &LeopardJoyStick::footstepsound);
    c.field("audio", &LeopardJoyStick::audio);
    c.field("soundcheck", &LeopardJoyStick::soundcheck);
}
