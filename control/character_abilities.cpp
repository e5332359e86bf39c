/*
 * Runs a cycle in which Run() does the stepping and two timed sequences change the state between
 * steps. The run-up raises the speed and stretches the effect; its end starts waiting(), which
 * later sets stopping. The wind-down then reverses both and hands over to a new run-up. Between
 * the end of the run-up and the end of that wait, Run() changes nothing.
 */
#include "control/character_abilities.h"

#include "platform/game.h"

using namespace mb;

void characterAbilities::start() {
    anim = getComponent<Animator>();
    if (!anim) mb::log("characterAbilities on '" + name() + "': no Animator on the object");
    if (!Runningparticle) mb::log("characterAbilities on '" + name() + "': Runningparticle is not set");
}

namespace {
void stretch(GameObject* effect, float dz) {
    if (effect) effect->setLocalScale(effect->localScale() + Vec3{0, 0, dz});
}
}  // namespace

void characterAbilities::Run() {
    GameObject* effect = Runningparticle.get();
    // The animator is not told of the falling speed: "animspeed" keeps its last value until the
    // wind-down ends. From 1.5, that takes about 15 calls.
    if (stopping && m_CurrentSpeed >= 0) {
        mb::log("Enter State");
        m_CurrentSpeed -= 0.1f;
        stretch(effect, -0.01f);
        mb::log("Enter new running State");
        if (m_CurrentSpeed <= 0) {
            mb::log("Enter chal pai State");
            if (anim) {
                anim->setFloat("animspeed", 0);
                anim->setBool("Run", true);
            }
            running = true;
            stopping = false;
            if (effect) effect->setLocalScale({1, 1, 0.02f});
            startSequence("newwaiting");
        }
    }
    // The same call that ends the wind-down makes the first step of the next run-up.
    if (running) {
        m_CurrentSpeed += 0.1f;
        if (anim) anim->setFloat("animspeed", m_CurrentSpeed);
        stretch(effect, 0.01f);
        // The speed is capped here, but the effect's scale decides when the run-up ends.
        if (m_CurrentSpeed >= 1.5f) {
            m_CurrentSpeed = 1.5f;
            if (effect && effect->localScale() == Vec3{1, 1, 1}) {
                running = false;
                startSequence("waiting");
            }
        }
    }
}

Sequence characterAbilities::waiting() {
    co_await wait(3);
    stopping = true;
}

Sequence characterAbilities::newwaiting() {
    co_await wait(3);
    // Clears just the animator's flag; the new run-up has already been going on meanwhile.
    if (anim) anim->setBool("Run", false);
}

MB_REGISTER(characterAbilities) {
    c.field("Runningparticle", &characterAbilities::Runningparticle);
    c.field("anim", &characterAbilities::anim);
    c.field("m_CurrentSpeed", &characterAbilities::m_CurrentSpeed);
    c.field("running", &characterAbilities::running);
    c.field("stopping", &characterAbilities::stopping);
    c.op("Run", &characterAbilities::Run);
    c.op("waiting", &characterAbilities::waiting);
    c.op("newwaiting", &characterAbilities::newwaiting);
}
