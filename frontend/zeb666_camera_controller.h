#pragma once
#include <cstdint>
#include <vector>

#include "platform/game.h"

// The player selection screen's camera: it glides to the viewpoint of the model in view, shows
// the Play button only for models that play progress has unlocked, and stores the choice.
class Zeb666_CameraController : public mb::Component {
    MB_CLASS(Zeb666_CameraController, mb::Component)
public:
    static inline mb::Ref<Zeb666_CameraController> instance;
    // The model in view: 0, 1 or 2.
    static inline int32_t count = 0;

    // One viewpoint per model, in model order.
    std::vector<mb::Ref<mb::GameObject>> views;
    // Fraction of the remaining way covered per second.
    float transitionSpeed = 2;
    mb::Ref<mb::GameObject> currentView;
    mb::Ref<mb::GameObject> Playbtn;

    // Model 0 always; model 1 once "Tank1" is above 4 (the fourth level of the first mode won);
    // model 2 once it is 8 or more (the seventh won); no other index.
    static bool available(int32_t model);

    void start() override;
    void update() override;
    void lateUpdate() override;

    void _next();
    void _previous();
    void _Selected();
    void _back();
    void nextScene();
    void playerrr();
};
