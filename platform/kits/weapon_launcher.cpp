/*
 * Fires pooled projectiles, on command or by itself. start() makes the copies up front; Shoot()
 * and update() both lead to fire(), which checks the interval, shows the flash, plays the sound
 * and launches copies picked by takeProjectile(). update() first switches off a flash and impact
 * effects whose time is up, then considers a shot of its own. projectiles_ and flights_ run in
 * parallel, as do impacts_ and impactUntil_, so an index into one fits the other. An empty
 * projectiles_ means the weapon cannot fire.
 */
#include "platform/kits/weapon_launcher.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/kits/weapon_projectile.h"
#include "platform/math/random.h"
#include "platform/core/class_builder.h"
#include "platform/time/clock.h"

namespace mb {

namespace {
// How often a weapon firing at "the first object tagged ..." looks for it again: a scene-wide
// search every frame for every gun would cost more than the rest of the frame.
constexpr double kTargetSearchInterval = 0.5;
}  // namespace

void WeaponLauncher::start() {
    buildPools();
    if (muzzleFlash) muzzleFlash->setActive(false);
}

void WeaponLauncher::buildPools() {
    const std::string who = "WeaponLauncher on '" + gameObject()->name + "'";
    if (!projectile) {
        mb::log(who + ": no projectile template is set, so it cannot fire");
        return;
    }
    auto* flight = projectile->getComponent<WeaponProjectile>();
    if (!flight) {
        mb::log(who + ": its projectile '" + projectile->name + "' has no WeaponProjectile, so it cannot fire");
        return;
    }
    // The copies wait, inactive, under one holder of this weapon's own.
    GameObject* holder = World::create("WeaponPool " + gameObject()->name);
    // The holder stays inactive until the pools are full, so no copy is live in the scene before
    // it has been switched off itself.
    holder->setActive(false);
    pool_ = holder;
    const int count = std::max(1, poolSize);
    projectiles_.reserve(size_t(count));
    flights_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        GameObject* copy = World::instantiate(projectile.get(), holder);
        copy->setActive(false);
        projectiles_.emplace_back(copy);
        flights_.push_back(copy->getComponent<WeaponProjectile>());
    }
    if (flight->impactEffect) {
        impactTime_ = flight->impactEffectTime;
        // Half as many effects as projectiles, but at least 4: a pool of 16 gets 8, a pool of 5
        // gets 4.
        const int effects = std::max(4, count / 2);
        for (int i = 0; i < effects; ++i) {
            GameObject* copy = World::instantiate(flight->impactEffect.get(), holder);
            copy->setActive(false);
            impacts_.emplace_back(copy);
        }
        impactUntil_.assign(impacts_.size(), -1);
    }
    holder->setActive(true);
}

bool WeaponLauncher::ready() const { return !projectiles_.empty() && Time::timeAsDouble() >= nextShot_; }

int WeaponLauncher::projectilesInFlight() const {
    int n = 0;
    for (const auto& p : projectiles_) n += p && p->activeSelf() ? 1 : 0;
    return n;
}

bool WeaponLauncher::Shoot() { return fire(nullptr); }

bool WeaponLauncher::fire(const Vec3* aimPoint) {
    if (projectiles_.empty()) {
        // Logged at most once, and only with a template set, since buildPools() reports a missing
        // one.
        if (!warned_ && projectile) mb::log("WeaponLauncher on '" + gameObject()->name + "': has nothing to fire");
        warned_ = true;
        return false;
    }
    const double now = Time::timeAsDouble();
    if (now < nextShot_) return false;
    // Counted from now, not from when the shot came due, so late frames are not made up for: with
    // an interval of 0.2, a shot due at 1.20 but fired at 1.23 allows the next at 1.43.
    nextShot_ = now + fireInterval;
    ++shotsFired_;

    if (muzzleFlash) {
        // Shown again from the start when the last flash is still on.
        muzzleFlash->setActive(false);
        muzzleFlash->setActive(true);
        flashUntil_ = now + muzzleFlashTime;
        notifyOwner();
    }
    if (auto* source = getComponent<AudioSource>()) {
        auto& clip = shotSound ? shotSound : source->clip;
        if (clip) source->playOneShot(clip);
    }
    GameObject* shooter = gameObject()->root();
    for (int i = 0; i < std::max(1, projectilesPerShot); ++i) {
        GameObject* muzzle = gameObject();
        if (!muzzlePoints.empty()) {
            // The turn carries over between shots: with 2 muzzles and 3 projectiles per shot, one
            // shot uses 0, 1, 0 and the next 1, 0, 1. An empty entry takes its turn too, firing
            // from the weapon's own object.
            const auto& point = muzzlePoints[nextMuzzle_++ % muzzlePoints.size()];
            if (point) muzzle = point.get();
        }
        // A gun firing by itself follows its sight onto the target; a shot on command flies straight.
        Quat aim = aimPoint ? Quat::lookRotation(*aimPoint - muzzle->position(), muzzle->up()) : muzzle->rotation();
        if (spread > 0) aim = aim * Quat::euler(Random::range(-spread, spread), Random::range(-spread, spread), 0);
        const size_t k = takeProjectile();
        GameObject* shot = projectiles_[k].get();
        shot->setPosition(muzzle->position());
        shot->setRotation(aim);
        // The copy is placed, aimed and told its launcher before it is switched on, so it doesn't
        // go live with the last shot's pose.
        flights_[k]->launchedBy(this, shooter);
        shot->setActive(true);
        notifyOwner();
    }
    return true;
}

size_t WeaponLauncher::takeProjectile() {
    // The next one at rest; when every copy flies, the oldest shot is taken back.
    const size_t n = projectiles_.size();
    // This pick stands when the search finds no copy at rest. With 4 copies, nextProjectile_ at 3
    // and copies 3 and 0 in flight, the search tries 3, 0, 1 and picks 1.
    size_t pick = nextProjectile_ % n;
    for (size_t k = 0; k < n; ++k) {
        size_t i = (nextProjectile_ + k) % n;
        if (!projectiles_[i]->activeSelf()) {
            pick = i;
            break;
        }
    }
    nextProjectile_ = pick + 1;
    projectiles_[pick]->setActive(false);
    return pick;
}

void WeaponLauncher::showImpact(Vec3 point, Quat rotation) {
    if (impacts_.empty()) return;
    // Effects are reused in turn even while still showing: with 8 of them, the ninth impact
    // restarts the first.
    const size_t i = nextImpact_++ % impacts_.size();
    GameObject* effect = impacts_[i].get();
    if (!effect) return;
    // Off and on again: its particles and its sound start over.
    effect->setActive(false);
    effect->setPosition(point);
    effect->setRotation(rotation);
    effect->setActive(true);
    impactUntil_[i] = float(Time::timeAsDouble() + impactTime_);
}

void WeaponLauncher::notifyOwner() {
    if (owner && !shotMessage.empty()) owner->sendMessage(shotMessage);
}

GameObject* WeaponLauncher::currentTarget() {
    // A set target that is inactive means no target at all; the tag is not tried instead.
    if (target) return target->activeInHierarchy() ? target.get() : nullptr;
    if (targetTag.empty()) return nullptr;
    const double now = Time::timeAsDouble();
    // The found object is kept while it is active and carries the tag. Once it is lost, the search
    // waits out its interval: after a search at 10.0, a target lost at 10.2 is not replaced before
    // 10.5.
    if (foundTarget_ && foundTarget_->activeInHierarchy() && foundTarget_->compareTag(targetTag))
        return foundTarget_.get();
    if (now < lookAgain_) return nullptr;
    lookAgain_ = now + kTargetSearchInterval;
    foundTarget_ = World::findWithTag(targetTag);
    return foundTarget_.get();
}

void WeaponLauncher::update() {
    const double now = Time::timeAsDouble();
    if (muzzleFlash && now >= flashUntil_ && muzzleFlash->activeSelf()) muzzleFlash->setActive(false);
    for (size_t i = 0; i < impacts_.size(); ++i)
        if (impactUntil_[i] >= 0 && now >= impactUntil_[i]) {
            impactUntil_[i] = -1;
            if (impacts_[i]) impacts_[i]->setActive(false);
        }

    // Checking ready() first means that no target is looked for between shots.
    if (!autoFire || !ready()) return;
    GameObject* aimAt = currentTarget();
    if (!aimAt) return;
    // Range and cone are judged from the first muzzle alone, though fire() then aims each
    // projectile from its own muzzle.
    GameObject* muzzle = muzzlePoints.empty() || !muzzlePoints[0] ? gameObject() : muzzlePoints[0].get();
    const Vec3 aimPoint = aimAt->position() + aimOffset;
    const Vec3 toTarget = aimPoint - muzzle->position();
    if (toTarget.magnitude() > range) return;
    if (angle(muzzle->forward(), toTarget) > aimCone) return;
    fire(&aimPoint);
}

void WeaponLauncher::onDestroy() {
    // The holder was created apart from the weapon, so it has to be removed here.
    if (pool_) World::destroy(pool_.get());
}

MB_REGISTER(WeaponLauncher) {
    c.field("projectile", &WeaponLauncher::projectile);
    c.field("muzzlePoints", &WeaponLauncher::muzzlePoints);
    c.field("muzzleFlash", &WeaponLauncher::muzzleFlash);
    c.field("muzzleFlashTime", &WeaponLauncher::muzzleFlashTime);
    c.field("fireInterval", &WeaponLauncher::fireInterval);
    c.field("projectilesPerShot", &WeaponLauncher::projectilesPerShot);
    c.field("spread", &WeaponLauncher::spread);
    c.field("poolSize", &WeaponLauncher::poolSize);
    c.field("shotSound", &WeaponLauncher::shotSound);
    c.field("owner", &WeaponLauncher::owner);
    c.field("shotMessage", &WeaponLauncher::shotMessage);
    c.field("autoFire", &WeaponLauncher::autoFire);
    c.field("target", &WeaponLauncher::target);
    c.field("targetTag", &WeaponLauncher::targetTag);
    c.field("range", &WeaponLauncher::range);
    c.field("aimCone", &WeaponLauncher::aimCone);
    c.field("aimOffset", &WeaponLauncher::aimOffset);
    c.property("ready", &WeaponLauncher::ready);
    c.property("projectilesInFlight", &WeaponLauncher::projectilesInFlight);
    c.property("shotsFired", &WeaponLauncher::shotsFired);
    c.op("Shoot", &WeaponLauncher::Shoot);
}

}  // namespace mb
