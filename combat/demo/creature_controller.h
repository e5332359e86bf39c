#pragma once
#include <vector>

#include "platform/game.h"

class DummyController;

// The creature of the door-and-dummy demonstration: once the demonstration is in motion it
// stalks its prey one after another, charging when a dummy runs, catches each in its jaw and
// blows it up. Its animator carries it (the walk and charge clips move it forward); this
// steers, and says when to walk, charge and bite.
//
// Animator parameters: "isMotion" (walk), "isChasing" (charge while walking), "bite" (trigger).
class CreatureController : public mb::Component {
    MB_CLASS(CreatureController, mb::Component)
public:
    std::vector<mb::Ref<DummyController>> prey;  // hunted in this order
    mb::Ref<mb::GameObject> jaw;                 // where a caught dummy is held
    float turnSpeed = 90;      // degrees per second toward the prey
    float runDistance = 10;    // a dummy this near is told to run
    float biteDistance = 3.5f; // and this near is bitten
    float biteDelay = 0.35f;   // seconds from the bite to the dummy held in the jaw
    float holdTime = 1.5f;     // seconds a dummy is held before it blows up
    bool finished = false;     // every dummy is gone

    void start() override;
    void update() override;

    mb::Sequence hunt();

private:
    bool inMotion() const;
    float distanceTo(const DummyController& dummy) const;

    mb::Ref<DummyController> stalking_;
};
