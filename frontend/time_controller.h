#pragma once
#include <vector>

#include "platform/game.h"

namespace mb::ui {
class Text;
}

// The level countdown on the main camera: seconds left by level index, shown as minutes and
// seconds; the time-up dialog when it runs out. Also the handler of the in-level pause button.
// It starts disabled; the countdown begins when the intro or the mission start enables it.
class TimeController : public mb::Component {
    MB_CLASS(TimeController, mb::Component)
public:
    mb::Ref<mb::ui::Text> timeTM;
    // Seconds allowed per level index; the last two belong to no level.
    std::vector<int32_t> timeToCompleteLevels = {360, 360, 360, 360, 360, 240, 240, 240, 240, 240, 240,
                                                 240, 240, 240, 500, 500, 500, 500, 500, 500, 500, 500};
    float timeToCompleteLevel = 0;
    mb::Ref<mb::GameObject> buttonPaused;
    mb::Ref<mb::GameObject> GameControls;
    mb::Ref<mb::GameObject> zoomSprite;

    static inline bool isTimeOver = false;
    // The shared pause flag: while it is true the countdown holds.
    static inline bool isGamePaused = false;

    void start() override;
    void update() override;

    void Pasue();
};
