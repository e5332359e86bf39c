/*
 * Simulates particles on the CPU: each frame update() passes the frame's time to simulate(), which
 * moves and ages the live particles, drops the expired ones and then emits new ones through emit()
 * and spawn(). play() and stop() only set flags and counters, so emission begins at the next
 * simulate() step. sprites() turns the particle list into world-space draw data without changing
 * it. Particles are kept in object or world space according to worldSpace, a choice that spawn(),
 * simulate() and sprites() each have to follow in the same way.
 */
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/math/random.h"
#include "platform/reflect/named_enum.h"
#include "platform/time/clock.h"

MB_NAMED_ENUM(mb::ParticleSystem::Shape, "cone", "sphere", "box")

namespace mb {

namespace {
// Orders the two ends first, so a range given as {5, 2} draws from 2 to 5.
float between(Vec2 range) { return Random::range(std::min(range.x, range.y), std::max(range.x, range.y)); }
}  // namespace

template <class F>
void ParticleSystem::forFamily(bool withChildren, F&& f) const {
    // Lets the const isAlive() share this walk with play(), stop() and clear(), which change the
    // systems they visit.
    auto* self = const_cast<ParticleSystem*>(this);
    f(self);
    if (!withChildren || !gameObject()) return;
    // The lambda receives itself as `again`, since it cannot name itself. The walk starts at this
    // object, so it meets `self` a second time and has to skip it.
    auto visit = [&](auto& again, const GameObject& o) -> void {
        for (auto& c : o.components())
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && ps != self) f(ps);
        for (auto& child : o.children()) again(again, *child);
    };
    visit(visit, *gameObject());
}

void ParticleSystem::play(bool withChildren) {
    forFamily(withChildren, [this](ParticleSystem* ps) {
        // Children that are switched off stay off: they play when they are activated.
        if (ps != this && !ps->isActiveAndEnabled()) return;
        // A system that is still emitting keeps its cycle, so repeated calls neither restart it
        // nor repeat its burst. One whose last cycle has ended starts over, even while its old
        // particles fade.
        if (ps->emitting_) return;
        ps->playing_ = true;
        ps->emitting_ = true;
        ps->burstDone_ = false;
        ps->time_ = 0;
        ps->emitCredit_ = 0;
        ps->delayLeft_ = std::max(0.0f, ps->startDelay);
    });
}

void ParticleSystem::stop(bool withChildren) {
    forFamily(withChildren, [](ParticleSystem* ps) {
        ps->emitting_ = false;
        ps->playing_ = false;
    });
}

void ParticleSystem::clear(bool withChildren) {
    forFamily(withChildren, [](ParticleSystem* ps) { ps->particles_.clear(); });
}

bool ParticleSystem::isAlive(bool withChildren) const {
    bool alive = false;
    forFamily(withChildren,
              [&alive](ParticleSystem* ps) { alive = alive || ps->emitting_ || !ps->particles_.empty(); });
    return alive;
}

void ParticleSystem::emit(int count) {
    // The cap counts live particles: with 990 alive and maxParticles at 1000, emit(50) adds 10 and
    // drops the other 40 for good.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) spawn();
}

void ParticleSystem::spawn() {
    Particle p;
    // Keeps the lifetime above zero, because sprites() divides by it.
    p.lifetime = std::max(0.001f, between(startLifetime));
    Vec3 position, direction{0, 0, 1};
    switch (shape) {
        case Shape::Cone: {
            // The square root spreads points evenly over the disc. A plain random radius would put
            // half of them within half the radius, which is only a quarter of the area.
            float r = std::sqrt(Random::value());
            float theta = Random::range(0.0f, 360.0f) * kDeg2Rad;
            Vec3 disc{r * std::cos(theta), r * std::sin(theta), 0};
            position = disc * radius;
            // The lean grows with the distance from the axis: none at the centre, the full 25
            // degrees at the rim when angle is 25. The clamp stops short of 90, where the tangent
            // has no finite value.
            direction = (Vec3{0, 0, 1} + disc * std::tan(clamp(angle, 0.0f, 89.0f) * kDeg2Rad)).normalized();
            break;
        }
        case Shape::Sphere: {
            Vec3 inside = Random::insideUnitSphere();
            position = inside * radius;
            // A point almost at the centre gives no usable direction, so a random one takes its
            // place.
            direction = inside.sqrMagnitude() > 1e-8f ? inside.normalized() : Random::onUnitSphere();
            break;
        }
        case Shape::Box: {
            float x = Random::range(-1.0f, 1.0f), y = Random::range(-1.0f, 1.0f), z = Random::range(-1.0f, 1.0f);
            position = Vec3{x, y, z} * radius;
            break;
        }
    }
    p.velocity = direction * between(startSpeed);
    p.size = between(startSize);
    p.rotation = between(startRotation);
    // World-space particles take the object's pose once, at birth; the others stay in its space
    // and follow it when sprites() transforms them.
    if (worldSpace && gameObject()) {
        p.position = gameObject()->transformPoint(position);
        p.velocity = gameObject()->transformDirection(p.velocity);
    } else {
        p.position = position;
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (!playing_ && particles_.empty()) return;

    Vec3 fall = Vec3::down() * gravity;
    // Without this turn into the object's space, particles of a tilted emitter would fall along
    // its own down.
    if (!worldSpace && gameObject()) fall = gameObject()->inverseTransformDirection(fall);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += fall * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    // Emission comes after the ageing loop, so a new particle is first seen at age 0 on its
    // starting point.
    if (emitting_) {
        double step = dt;
        if (delayLeft_ > 0) {
            // Only the time left after the delay goes to emission: with 0.01 s of delay left and a
            // step of 0.03, the cycle begins with 0.02.
            double used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
        }
        if (delayLeft_ <= 0) {
            // Gives the first cycle's burst; later cycles get theirs below, where the loop wraps.
            if (!burstDone_) {
                emit(burst);
                burstDone_ = true;
            }
            double cycle = std::max(0.001, double(duration));
            // One pass per cycle the step reaches into; a huge step must not stall the frame.
            for (int passes = 0; step > 0 && emitting_ && passes < 1000; ++passes) {
                double take = std::min(step, cycle - time_);
                // The fraction carries over: at 10 per second and steps of 0.016 s the credit
                // grows by 0.16, so the first particle comes on the seventh step, with 0.12 left.
                emitCredit_ += double(rateOverTime) * take;
                int n = int(std::floor(emitCredit_));
                emitCredit_ -= n;
                emit(n);
                time_ += take;
                step -= take;
                // The tolerance ends the cycle even when rounding leaves time_ a hair short of it.
                if (time_ >= cycle - 1e-9) {
                    if (loop) {
                        time_ = 0;
                        emit(burst);
                    } else {
                        time_ = cycle;
                        emitting_ = false;
                    }
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::sprites(std::vector<Sprite>& out) const {
    for (auto& p : particles_) {
        // With size 2 and endSize 0.5, a particle halfway through its life is drawn at 2 × 0.75 =
        // 1.5.
        float t = clamp01(p.age / p.lifetime);
        Vec3 at = worldSpace || !gameObject() ? p.position : gameObject()->transformPoint(p.position);
        out.push_back(Sprite{at, p.size * lerp(1.0f, endSize, t), lerp(startColor, endColor, t), p.rotation});
    }
}

void ParticleSystem::onEnable() {
    // Plays this system alone, so that each child's own playOnAwake decides for it.
    if (playOnAwake) play(false);
}

void ParticleSystem::onDisable() {
    particles_.clear();
    playing_ = emitting_ = false;
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

MB_REGISTER(ParticleSystem) {
    c.field("duration", &ParticleSystem::duration);
    c.field("loop", &ParticleSystem::loop);
    c.field("playOnAwake", &ParticleSystem::playOnAwake);
    c.field("startDelay", &ParticleSystem::startDelay);
    c.field("startLifetime", &ParticleSystem::startLifetime);
    c.field("startSpeed", &ParticleSystem::startSpeed);
    c.field("startSize", &ParticleSystem::startSize);
    c.field("startRotation", &ParticleSystem::startRotation);
    c.field("startColor", &ParticleSystem::startColor);
    c.field("endColor", &ParticleSystem::endColor);
    c.field("endSize", &ParticleSystem::endSize);
    c.field("gravity", &ParticleSystem::gravity);
    c.field("worldSpace", &ParticleSystem::worldSpace);
    c.field("maxParticles", &ParticleSystem::maxParticles);
    c.field("rateOverTime", &ParticleSystem::rateOverTime);
    c.field("burst", &ParticleSystem::burst);
    c.field("shape", &ParticleSystem::shape);
    c.field("radius", &ParticleSystem::radius);
    c.field("angle", &ParticleSystem::angle);
    c.field("material", &ParticleSystem::material);
    c.property("isPlaying", &ParticleSystem::isPlaying);
    c.property("isEmitting", &ParticleSystem::isEmitting);
    c.property("time", &ParticleSystem::time);
    c.property("particleCount", &ParticleSystem::particleCount);
    // The casts choose one overload each, since the name alone would be ambiguous.
    c.op("play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::play));
    c.op("play", static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::play));
    c.op("stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::stop));
    c.op("stop", static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::stop));
    c.op("clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::clear));
    c.op("emit", &ParticleSystem::emit);
    c.op("isAlive", static_cast<bool (ParticleSystem::*)() const>(&ParticleSystem::isAlive));
    c.op("isAlive", static_cast<bool (ParticleSystem::*)(bool) const>(&ParticleSystem::isAlive));
}

}  // namespace mb
