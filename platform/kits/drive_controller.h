#pragma once
// What the car and the motorbike drive controllers share: a vehicle on its own physics body,
// held up by raycast wheels and pushed along by their grip.
//
// Every physics step each wheel casts a ray down from the top of its suspension travel. Where
// it meets the ground, a spring and a damper push the body up at that wheel, and the tyre
// pushes along the ground (engine, brakes) and across it (cornering grip), within the friction
// its load allows. The engine's force fades toward the top speed; the nitro adds force and top
// speed while its tank lasts, and the tank refills while the nitro rests. Steering narrows as
// the speed grows, so a full lock at speed is a curve and not a spin.
//
// The driver's pedals are the on-screen driving controls (buttons held down: gas, brake, left,
// right, nitro), or the hold fields that scripts and tests set. Brake at a standstill reverses.
// Without `canControl` the pedals are let go. A disabled controller pushes nothing (a flying
// form), and neither does one whose body is kinematic (a form frozen in place).
//
// Speeds reported (`currentSpeed`) are in km/h along the vehicle's heading, negative when it
// reverses. A controller whose scene data lacks its body or a wheel logs one line naming the
// object and leaves the vehicle alone.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/math/vec.h"

namespace mb {

class AudioSource;
class GameObject;
class PhysicsBody;
namespace ui {
class Image;
class Text;
}  // namespace ui

class DriveController : public Component {
    MB_CLASS(DriveController, Component)
public:
    bool canControl = true;
    float currentSpeed = 0;  // km/h, negative in reverse

    // --- engine and brakes ---
    float engineForce = 10000;  // N at a standstill
    float brakeForce = 16000;   // N
    float reverseForce = 5000;  // N
    float maxSpeed = 160;       // km/h
    float maxReverseSpeed = 30; // km/h
    float airDrag = 0.4f;       // N per (m/s)²
    float rollingResistance = 200;  // N, slows a vehicle rolling free
    // --- steering: the lock narrows from steerAngle at rest to highSpeedSteerAngle at
    //     highSpeedSteerAngleAtSpeed (km/h) and beyond ---
    float steerAngle = 35;
    float highSpeedSteerAngle = 8;
    float highSpeedSteerAngleAtSpeed = 120;
    float steerSpeed = 4;  // full lock per second
    // --- wheels ---
    float wheelRadius = 0.6f;
    float suspensionDistance = 0.2f;  // travel above and below the rest position
    float suspensionSpring = 25000;   // N/m
    float suspensionDamper = 2500;    // N·s/m
    float grip = 1.2f;                // tyre friction on the ground
    float lateralStiffness = 0.8f;    // share of a wheel's sliding across the ground removed per step
    float rollInfluence = 0.15f;      // 1: cornering forces roll the body fully; 0: not at all
    float pitchInfluence = 0.3f;      // the same for the pitch of pulling and braking
    // --- nitro ---
    float nitro = 1;            // the tank, 0..1
    float nitroBoost = 0.8f;    // extra share of the engine force while it burns
    float nitroMaxSpeed = 200;  // km/h while it burns
    float nitroDrain = 0.25f;   // tank per second while it burns
    float nitroRefill = 0.08f;  // tank per second while it rests
    // --- the driving controls ---
    Ref<GameObject> gasButton, brakeButton, leftButton, rightButton, nitroButton;
    bool holdGas = false, holdBrake = false, holdLeft = false, holdRight = false, holdNitro = false;
    // Called once a frame while the nitro is held (the scene binds the form's running effect).
    EventList onNitro;
    Ref<ui::Text> speedText;   // "NN km/h"
    Ref<ui::Image> nitroBar;   // filled to the tank
    Ref<AudioSource> engineSound;  // its pitch follows the speed

    // Current state, for scripts and tests.
    float steer() const { return steer_; }          // degrees, positive to the right
    float throttle() const { return throttle_; }    // -1 (reverse) .. 1
    float braking() const { return brake_; }        // 0..1
    bool nitroOn() const { return nitroOn_; }
    int wheelsOnGround() const;
    // How upright the vehicle stands: 1 on its wheels, 0 on its side, -1 on its roof.
    float upright() const;
    // The widest lock at this speed.
    float steerLimit(float speedKmh) const;

    void start() override;
    void update() override;
    void fixedUpdate() override;

protected:
    struct Wheel {
        Ref<GameObject> model;
        const char* role = "";
        bool steers = false, driven = false, spins = true;
        Vec3 rest;            // centre at rest, in the vehicle's frame
        Vec3 restLocal;       // the model's pose in its parent
        Quat restRotation;
        bool grounded = false;
        float length = 0;     // from the top of the travel down to the centre
        float load = 0;       // N pressed on the ground
        Vec3 contact, normal;
        float rollSpeed = 0;  // m/s of the tyre's surface
        float spin = 0;       // degrees
    };
    // Set up by the subclass's start before DriveController::start.
    std::vector<Wheel> wheels_;

    // The subclass's part of a physics step, after suspension and tyres.
    virtual void stabilise(PhysicsBody& body, float dt) {}
    // The subclass's part of a frame, after the wheels are placed.
    virtual void animate(float dt) {}
    PhysicsBody* body() const { return body_; }
    bool ready() const { return ready_; }

private:
    void readPedals(float dt);
    void suspend(PhysicsBody& body);
    void push(PhysicsBody& body, float dt);
    void placeWheels(float dt);
    void showGauges();

    PhysicsBody* body_ = nullptr;
    bool ready_ = false;
    float steer_ = 0, throttle_ = 0, brake_ = 0;
    bool nitroOn_ = false, nitroHeld_ = false;
};

}  // namespace mb
