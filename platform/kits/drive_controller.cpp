/*
 * Runs a vehicle in two loops that share the wheel list and the pedal state. Each frame, update
 * turns controls into steering, throttle, brake and nitro, then poses the wheel models and gauges
 * from the last physics results. Each physics step, fixedUpdate finds the ground under the wheels,
 * applies suspension and then tyre forces, lets the subclass add its own, and stores the speed
 * that the next frame reads. A subclass must fill wheels_ before calling start, since rest poses
 * are recorded there and a missing body or wheel model leaves the vehicle undriven.
 */
#include "platform/kits/drive_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace mb {

namespace {

constexpr float kKmh = 3.6f;

bool pressed(const Ref<GameObject>& control) {
    if (!control) return false;
    auto* button = control->getComponent<ui::Button>();
    return button && button->isActiveAndEnabled() && button->isPressed();
}

// The ground under a wheel: the nearest solid thing on the ray that is not the vehicle itself.
bool ground(Vec3 origin, Vec3 down, float reach, const GameObject& vehicle, RaycastHit& out) {
    // The first hit that passes wins, so the result is the nearest only as long as raycastAll
    // yields hits in order of distance.
    for (RaycastHit& hit : Physics::raycastAll(origin, down, reach)) {
        Collider* collider = hit.collider.get();
        if (!collider || collider->isTrigger()) continue;
        GameObject* o = collider->gameObject();
        if (o == &vehicle || o->isChildOf(&vehicle)) continue;
        out = hit;
        return true;
    }
    return false;
}

}  // namespace

int DriveController::wheelsOnGround() const {
    return int(std::count_if(wheels_.begin(), wheels_.end(), [](const Wheel& w) { return w.grounded; }));
}

// The cosine of the tilt: leaning 60 degrees gives 0.5.
float DriveController::upright() const { return dot(gameObject()->up(), Vec3::up()); }

float DriveController::steerLimit(float speedKmh) const {
    // With the defaults, 60 km/h gives t = 0.5 and a lock of 35 - 27 * 0.5 = 21.5 degrees. A
    // reference speed of zero or less selects the narrow lock at every speed and avoids the
    // division.
    float t = highSpeedSteerAngleAtSpeed > 0 ? clamp01(std::fabs(speedKmh) / highSpeedSteerAngleAtSpeed) : 1;
    return steerAngle + (highSpeedSteerAngle - steerAngle) * t;
}

void DriveController::start() {
    GameObject& root = *gameObject();
    body_ = getComponent<PhysicsBody>();
    // Assumed true and cleared by each missing part, so one start logs all of them instead of
    // stopping at the first.
    ready_ = true;
    if (!body_) {
        mb::log(classInfo().name + " on '" + root.name + "': no PhysicsBody on the object; the vehicle stays still");
        ready_ = false;
    }
    for (Wheel& w : wheels_) {
        if (!w.model) {
            mb::log(classInfo().name + " on '" + root.name + "': " + w.role + " is not set; the vehicle stays still");
            ready_ = false;
            continue;
        }
        // The rest position is kept in two frames: the vehicle's for casting rays, the parent's
        // for posing the model. A length of suspensionDistance means no offset from rest.
        w.rest = root.inverseTransformPoint(w.model->position());
        w.restLocal = w.model->localPosition();
        w.restRotation = w.model->localRotation();
        w.length = suspensionDistance;
    }
}

void DriveController::update() {
    const float dt = Time::deltaTime();
    // Pedals are read even when the vehicle is not ready, so steer, throttle and the nitro tank
    // still change then.
    readPedals(dt);
    if (!ready_) return;
    placeWheels(dt);
    animate(dt);
    showGauges();
}

void DriveController::readPedals(float dt) {
    bool gas = holdGas || pressed(gasButton);
    bool brake = holdBrake || pressed(brakeButton);
    bool left = holdLeft || pressed(leftButton);
    bool right = holdRight || pressed(rightButton);
    nitroHeld_ = holdNitro || pressed(nitroButton);
    // Steering is not snapped to zero here; it returns to the centre at the normal rate below.
    if (!canControl) gas = brake = left = right = nitroHeld_ = false;

    const float speed = currentSpeed / kKmh;
    float wanted = (float(right) - float(left)) * steerLimit(currentSpeed);
    // The rate uses the full steerAngle, not the narrowed lock: 4 * 35 = 140 degrees per second at
    // any speed.
    steer_ = moveTowards(steer_, wanted, steerSpeed * steerAngle * dt);

    throttle_ = brake_ = 0;
    if (gas) {
        if (speed < -1) brake_ = 1;  // rolling back: stop first
        else throttle_ = 1;
    } else if (brake) {
        // Above 1 m/s (3.6 km/h) forwards the pedal brakes; below that it drives backwards. Gas
        // mirrors this when rolling back.
        if (speed > 1) brake_ = 1;
        else throttle_ = -1;  // at a standstill the brake reverses
    }

    // Nitro burns only with forward throttle. Holding it on an empty tank, or without gas, neither
    // drains nor refills: the control must be released to refill. With the defaults a full tank
    // lasts 4 s and takes 12.5 s to fill.
    nitroOn_ = nitroHeld_ && nitro > 0 && throttle_ > 0;
    if (nitroOn_) nitro = std::max(0.0f, nitro - nitroDrain * dt);
    else if (!nitroHeld_) nitro = std::min(1.0f, nitro + nitroRefill * dt);
    // Fires while the control is held, even if the tank is empty; frames with no elapsed time are
    // skipped.
    if (nitroHeld_ && dt > 0) onNitro.invoke();
}

void DriveController::fixedUpdate() {
    // These early returns leave currentSpeed at its last value.
    if (!ready_ || !body_ || !body_->inPhysics() || body_->isKinematic()) return;
    PhysicsBody& body = *body_;
    const float dt = Time::deltaTime();
    // Must come before the sleep test, or a resting vehicle would ignore its pedals.
    if (throttle_ != 0 || brake_ != 0 || steer_ != 0) body.wakeUp();
    if (body.isSleeping()) return;
    // suspend goes first because push and stabilise read the contacts, lengths and loads it sets
    // for this step.
    suspend(body);
    push(body, dt);
    stabilise(body, dt);
    currentSpeed = dot(body.velocity(), gameObject()->forward()) * kKmh;
}

void DriveController::suspend(PhysicsBody& body) {
    GameObject& root = *gameObject();
    const Vec3 up = root.up();
    const float travel = std::max(suspensionDistance, 0.01f);
    for (Wheel& w : wheels_) {
        // The ray starts one travel above the rest centre and reaches the tyre's bottom at full
        // droop: 0.4 + 0.6 = 1 m with the defaults.
        Vec3 top = root.transformPoint(w.rest + Vec3{0, travel, 0});
        RaycastHit hit;
        w.grounded = ground(top, -up, 2 * travel + wheelRadius, root, hit);
        if (!w.grounded) {
            // An airborne wheel hangs at full droop and carries no load, so it gets no share of
            // the tyre forces.
            w.length = 2 * travel;
            w.load = 0;
            continue;
        }
        w.length = clamp(hit.distance - wheelRadius, 0.0f, 2 * travel);
        w.contact = hit.point;
        w.normal = hit.normal;
        float compression = 2 * travel - w.length;
        // Positive when the body moves away from the ground, which lowers the load; sinking raises
        // it.
        float closing = dot(body.pointVelocity(hit.point), up);
        // A hit at 0.8 m gives length 0.2, compression 0.2 and 5000 N of spring force; sinking at
        // 1 m/s adds 2500 N. The floor at zero stops the damper from pulling the body down.
        w.load = std::max(0.0f, suspensionSpring * compression - suspensionDamper * closing);
        body.addForceAtPosition(up * w.load, hit.point);
    }
}

void DriveController::push(PhysicsBody& body, float dt) {
    GameObject& root = *gameObject();
    const Vec3 up = root.up();
    const Vec3 velocity = body.velocity();
    // Drag grows with the square of the speed (40 N at 10 m/s, by default) and comes before the
    // ground check, so it also acts in the air.
    body.addForce(velocity * (-airDrag * velocity.magnitude()));

    // Engine and brakes share their force out by the load on each wheel, as a differential and
    // a brake balance would, so a lightly loaded wheel is not asked for grip it lacks.
    int onGround = 0;
    float load = 0, drivenLoad = 0;
    for (const Wheel& w : wheels_) {
        onGround += w.grounded;
        load += w.load;
        if (w.driven) drivenLoad += w.load;
    }
    // Guards the divisions by wheel count, step time and load below.
    if (onGround == 0 || dt <= 0 || load <= 0) return;

    // The engine's pull fades to nothing at the top speed.
    const float speed = dot(velocity, root.forward());
    float engine = 0;
    if (throttle_ > 0) {
        float top = (nitroOn_ ? nitroMaxSpeed : maxSpeed) / kKmh;
        // At half the top speed the fade is 1 - 0.25 = 0.75. Rolling backwards gives the full
        // force.
        float fade = speed > 0 && top > 0 ? std::max(0.0f, 1 - (speed / top) * (speed / top)) : 1;
        engine = engineForce * (1 + (nitroOn_ ? nitroBoost : 0)) * fade;
    } else if (throttle_ < 0) {
        float top = maxReverseSpeed / kKmh;
        float fade = speed < 0 && top > 0 ? std::max(0.0f, 1 - (speed / top) * (speed / top)) : 1;
        engine = -reverseForce * fade;
    }
    // The mass each grounded wheel answers for; times speed over dt, it gives the force that would
    // cancel that speed in one step.
    const float massShare = body.mass() / float(onGround);
    // Rolling resistance counts only with the throttle at zero, so it does not eat into the
    // engine's force.
    const float resist = brakeForce * brake_ + (throttle_ == 0 ? rollingResistance : 0);
    const Vec3 centre = body.worldCenterOfMass();

    for (Wheel& w : wheels_) {
        if (!w.grounded) {
            // In the air the tyre's speed decays by 2% a step instead of stopping at once.
            w.rollSpeed *= 0.98f;
            continue;
        }
        Vec3 heading = w.steers ? Quat::angleAxis(steer_, up) * root.forward() : root.forward();
        // Laid along the ground, so that on a slope the tyre pushes parallel to the surface.
        heading = projectOnPlane(heading, w.normal).normalized();
        Vec3 across = cross(w.normal, heading);
        // Cornering forces act nearer the centre of mass's height, so they roll the body less;
        // the slip they answer is measured where they act, or the body's roll would feed them.
        Vec3 at = w.contact - up * (dot(w.contact - centre, up) * (1 - rollInfluence));
        Vec3 v = body.pointVelocity(at);
        float along = dot(v, heading);
        float sideways = dot(v, across);

        // For a 250 kg share sliding at 1 m/s with a 0.02 s step and stiffness 0.8 this asks for
        // 10000 N, before the grip limit.
        float lateral = -sideways * massShare / dt * lateralStiffness;
        float longitudinal = w.driven && drivenLoad > 0 ? engine * w.load / drivenLoad : 0;
        // Brakes and rolling resistance hold against the roll, never past a standstill.
        longitudinal -= sign(along) * std::min(resist * w.load / load, std::fabs(along) * massShare / dt);
        // Grip is shared between pulling and cornering.
        float limit = grip * w.load;
        // The two forces are limited as one vector, keeping its direction: 3000 N along and 4000 N
        // across make 5000 N, and a limit of 3000 N scales them to 1800 N and 2400 N.
        float total = std::sqrt(longitudinal * longitudinal + lateral * lateral);
        if (total > limit && total > 0) {
            longitudinal *= limit / total;
            lateral *= limit / total;
        }
        // Pulling and braking pitch the body by pitchInfluence of what they would at the ground.
        body.addForceAtPosition(heading * longitudinal, w.contact - up * (dot(w.contact - centre, up) * (1 - pitchInfluence)));
        body.addForceAtPosition(across * lateral, at);
        // Kept for placeWheels, which turns it into the model's spin.
        w.rollSpeed = along;
    }
}

void DriveController::placeWheels(float dt) {
    GameObject& root = *gameObject();
    for (Wheel& w : wheels_) {
        GameObject* model = w.model.get();
        if (!model) continue;
        GameObject* parent = model->parent();
        // Local positions are in the parent's frame, so the vehicle's up must be converted to it.
        Vec3 up = parent ? parent->inverseTransformDirection(root.up()) : Vec3::up();
        // A compressed wheel has a shorter length and moves up into the body: 0.1 against a travel
        // of 0.2 raises it by 0.1.
        model->setLocalPosition(w.restLocal + up * (suspensionDistance - w.length));
        // A wheel that neither steers nor spins here keeps whatever turns it (a tyre spinner).
        if (!w.steers && !w.spins) continue;
        Quat rotation = w.restRotation;
        // Steering multiplies from the left to turn about the vehicle's up, while spin multiplies
        // from the right to turn about the wheel's own axle.
        if (w.steers) rotation = Quat::angleAxis(steer_, up) * rotation;
        if (w.spins && wheelRadius > 0) {
            // Speed over radius is radians per second: 6 m/s on 0.6 m is 10 rad/s, about 573
            // degrees per second. Wrapping at 360 keeps the angle small and precise.
            w.spin = repeat(w.spin + w.rollSpeed / wheelRadius * kRad2Deg * dt, 360);
            rotation = rotation * Quat::angleAxis(w.spin, Vec3::right());
        }
        model->setLocalRotation(rotation);
    }
}

void DriveController::showGauges() {
    if (speedText) speedText->text = std::to_string(int(std::lround(std::fabs(currentSpeed)))) + " km/h";
    if (nitroBar) nitroBar->setFillAmount(nitro);
    if (AudioSource* engine = engineSound.get()) {
        // Checked every frame, so a sound that has stopped, or a clip set later, starts playing
        // again.
        if (!engine->isPlaying() && engine->clip) {
            engine->loop = true;
            engine->play();
        }
        // The floor of 1 km/h avoids dividing by zero. Pitch runs from 0.7 at rest to 1.8 at top
        // speed, plus 0.15 with nitro.
        float top = std::max(maxSpeed, 1.0f);
        engine->pitch = 0.7f + 1.1f * clamp01(std::fabs(currentSpeed) / top) + (nitroOn_ ? 0.15f : 0);
    }
}

MB_REGISTER(DriveController) {
    c.field("canControl", &DriveController::canControl);
    c.field("currentSpeed", &DriveController::currentSpeed);
    c.field("engineForce", &DriveController::engineForce);
    c.field("brakeForce", &DriveController::brakeForce);
    c.field("reverseForce", &DriveController::reverseForce);
    c.field("maxSpeed", &DriveController::maxSpeed);
    c.field("maxReverseSpeed", &DriveController::maxReverseSpeed);
    c.field("airDrag", &DriveController::airDrag);
    c.field("rollingResistance", &DriveController::rollingResistance);
    c.field("steerAngle", &DriveController::steerAngle);
    c.field("highSpeedSteerAngle", &DriveController::highSpeedSteerAngle);
    c.field("highSpeedSteerAngleAtSpeed", &DriveController::highSpeedSteerAngleAtSpeed);
    c.field("steerSpeed", &DriveController::steerSpeed);
    c.field("wheelRadius", &DriveController::wheelRadius);
    c.field("suspensionDistance", &DriveController::suspensionDistance);
    c.field("suspensionSpring", &DriveController::suspensionSpring);
    c.field("suspensionDamper", &DriveController::suspensionDamper);
    c.field("grip", &DriveController::grip);
    c.field("lateralStiffness", &DriveController::lateralStiffness);
    c.field("rollInfluence", &DriveController::rollInfluence);
    c.field("pitchInfluence", &DriveController::pitchInfluence);
    c.field("nitro", &DriveController::nitro);
    c.field("nitroBoost", &DriveController::nitroBoost);
    c.field("nitroMaxSpeed", &DriveController::nitroMaxSpeed);
    c.field("nitroDrain", &DriveController::nitroDrain);
    c.field("nitroRefill", &DriveController::nitroRefill);
    c.field("gasButton", &DriveController::gasButton);
    c.field("brakeButton", &DriveController::brakeButton);
    c.field("leftButton", &DriveController::leftButton);
    c.field("rightButton", &DriveController::rightButton);
    c.field("nitroButton", &DriveController::nitroButton);
    c.field("holdGas", &DriveController::holdGas);
    c.field("holdBrake", &DriveController::holdBrake);
    c.field("holdLeft", &DriveController::holdLeft);
    c.field("holdRight", &DriveController::holdRight);
    c.field("holdNitro", &DriveController::holdNitro);
    c.field("onNitro", &DriveController::onNitro);
    c.field("speedText", &DriveController::speedText);
    c.field("nitroBar", &DriveController::nitroBar);
    c.field("engineSound", &DriveController::engineSound);
    // These are private or computed values, so they are registered through their getters.
    c.property("steer", &DriveController::steer);
    c.property("throttle", &DriveController::throttle);
    c.property("braking", &DriveController::braking);
    c.property("nitroOn", &DriveController::nitroOn);
    c.property("wheelsOnGround", &DriveController::wheelsOnGround);
    c.property("upright", &DriveController::upright);
}

}  // namespace mb
