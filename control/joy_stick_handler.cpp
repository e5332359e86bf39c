#include "control/joy_stick_handler.h"

#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

namespace {
bool flying() { return Zeb888RoboTransformControler::flymode; }
}  // namespace

// The footstep loop at a tenth of full volume; the volume is written after playback starts.
void startFootsteps(AudioSource* audio, const std::shared_ptr<AudioClip>& clip) {
    if (!audio) return;
    audio->clip = clip;
    audio->loop = true;
    audio->play();
    audio->volume = 0.1f;
}

// Only an active handler hears the sticks: a form switched off is deaf until it is back.
void JoyStickHandler::onEnable() {
    Joystick::onMove.subscribe(this, &JoyStickHandler::On_JoystickMove);
    Joystick::onMoveEnd.subscribe(this, &JoyStickHandler::On_JoystickMoveEnd);
}

void JoyStickHandler::onDisable() {
    Joystick::onMove.unsubscribe(this, &JoyStickHandler::On_JoystickMove);
    Joystick::onMoveEnd.unsubscribe(this, &JoyStickHandler::On_JoystickMoveEnd);
}

void JoyStickHandler::onDestroy() { onDisable(); }

void JoyStickHandler::start() {
    joystick = World::find("playerjoystick");
    anim = getComponent<Animator>();
    if (!anim) mb::log("JoyStickHandler on '" + name() + "': no Animator on the object");
    // Starts as if the loop were playing: the first stroke is silent, its end resets the flag.
    soundcheck = true;
}

void JoyStickHandler::update() {
    if (anim) anim->setBool("flymode", flying());
}

void JoyStickHandler::On_JoystickMove(const JoystickEvent& move) {
    if (move.joystickName != "playerjoystick") return;
    if (!anim) return;
    if (flying()) {
        anim->setBool("flymode", true);
        return;
    }
    anim->setBool("flymode", false);
    if (!soundcheck) {
        startFootsteps(audio.get(), footstepsound);
        soundcheck = true;
    }
    anim->setFloat("horizontal", move.value.x);
    anim->setFloat("vertical", move.value.y);
}

void JoyStickHandler::On_JoystickMoveEnd(const JoystickEvent& move) {
    if (!anim) return;
    if (move.joystickName != "playerjoystick") {
        if (flying()) anim->setBool("flymode", true);
        return;
    }
    if (flying()) return;
    anim->setBool("flymode", false);
    if (soundcheck) {
        if (audio) {
            audio->clip = nullptr;
            audio->stop();
        }
        soundcheck = false;
    }
    anim->setFloat("horizontal", move.value.x);
    anim->setFloat("vertical", move.value.y);
}

MB_REGISTER(JoyStickHandler) {
    c.field("joystick", &JoyStickHandler::joystick);
    c.field("anim", &JoyStickHandler::anim);
    c.field("footstepsound", &JoyStickHandler::footstepsound);
    c.field("audio", &JoyStickHandler::audio);
    c.field("soundcheck", &JoyStickHandler::soundcheck);
}
