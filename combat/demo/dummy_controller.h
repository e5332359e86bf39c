#pragma once
#include <cstdint>

#include "platform/game.h"

class SceneControllerScript;

enum class DummyState : int32_t { Idle = 0, Walk = 1, Run = 2 };
MB_NAMED_ENUM(DummyState, "Idle", "Walk", "Run")

// A walking dummy of the creature demonstration: it strolls (or stands) once the
// demonstration is in motion, runs when the creature comes for it, and is caught in the
// creature's jaw and blown up.
class DummyController : public mb::Component {
    MB_CLASS(DummyController, mb::Component)
public:
    int32_t ForwardFloat = 0;  // the animator's identifier of "Forward"
    mb::Ref<mb::Light> m_Light;
    bool canWalk = false;
    mb::Ref<mb::GameObject> explosion;  // inactive until the dummy blows up
    DummyState state = DummyState::Idle;

    void start() override;
    void update() override;

    void Run();
    void IsCaught(mb::Ref<mb::GameObject> newParent);
    void BlowUp();

private:
    mb::Ref<SceneControllerScript> m_SceneController;
    mb::Ref<mb::GameObject> m_Parent;
};
