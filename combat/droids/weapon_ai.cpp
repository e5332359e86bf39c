/*
 * Gates a weapon's shots and runs each one as a sequence. Fire() checks the cooldown and
 * CanFire(), marks the weapon busy and starts firing(), which waits for the subclass's
 * FireSequence() and then frees the weapon. IsInRange() and Seek() are separate steps that the
 * caller makes; Fire() itself checks neither range nor aim.
 */
#include "combat/droids/weapon_ai.h"

#include <algorithm>

#include "combat/droids/ai_sight.h"
#include "platform/game.h"

using namespace mb;

void WeaponAI::awake() {
    if (!weaponTransform) weaponTransform = gameObject();
    if (!animator) animator = getComponent<Animator>();
    // Lets the first shot pass at once: at time 0 with a cooldown of 2, 0 < -2 + 2 is false.
    lastFireTime = -cooldown;
    OnCreate();
}

bool WeaponAI::CanFire() { return !isFiring; }

bool WeaponAI::IsInRange(GameObject* target) {
    Collider* body = target ? target->getComponent<Collider>() : nullptr;
    // A target without a collider has no bounds to test and counts as out of range.
    if (!body || !weaponTransform) return false;
    return AISight::IsVisible(body->bounds(), *weaponTransform, fov, rangeMin, rangeMax);
}

void WeaponAI::Fire() {
    if (Time::time() < lastFireTime + cooldown || !CanFire()) return;
    // The cooldown runs from the start of a shot, so a sequence longer than the cooldown delays
    // the next shot until it ends.
    lastFireTime = Time::time();
    if (animator) animator->setTrigger("fire");
    // Set before the sequence starts, because firing() clears it at the end.
    isFiring = true;
    startSequence(firing());
}

Sequence WeaponAI::firing() {
    co_await FireSequence();
    isFiring = false;
}

void WeaponAI::playFireSound() {
    if (!fireSound) return;
    if (auto* source = getComponent<AudioSource>()) source->playOneShot(fireSound, 1);
}

void WeaponAI::Seek(GameObject* target) {
    if (!seek || !target || !weaponTransform) return;
    Collider* body = target->getComponent<Collider>();
    const Vec3 aim = body ? body->bounds().center : target->position();
    const Vec3 to = aim - weaponTransform->position();
    if (to.sqrMagnitude() < 1e-10f) return;
    float pitch = Quat::lookRotation(to).eulerAngles().x;
    // Pitch comes as 0 to 360, so a tilt the other way reads as just under 360 and needs its own
    // clamp. With seekMaxAngle 20, 50 becomes 20 and 330 becomes 340.
    pitch = pitch <= 180 ? std::clamp(pitch, 0.0f, seekMaxAngle) : std::clamp(pitch, 360 - seekMaxAngle, 360.0f);
    weaponTransform->setLocalRotation(Quat::euler(pitch, 0, 0));
}

MB_REGISTER(WeaponAI) {
    c.field("weaponTransform", &WeaponAI::weaponTransform);
    c.field("cooldown", &WeaponAI::cooldown);
    c.field("seek", &WeaponAI::seek);
    c.field("seekSpeed", &WeaponAI::seekSpeed);
    c.field("seekMaxAngle", &WeaponAI::seekMaxAngle);
    c.field("animator", &WeaponAI::animator);
    c.field("rangeMax", &WeaponAI::rangeMax);
    c.field("rangeMin", &WeaponAI::rangeMin);
    c.field("fov", &WeaponAI::fov);
    c.field("isFiring", &WeaponAI::isFiring);
    c.field("lastFireTime", &WeaponAI::lastFireTime);
    c.field("fireSound", &WeaponAI::fireSound);
    c.op("CanFire", &WeaponAI::CanFire);
    c.op("Fire", &WeaponAI::Fire);
}
