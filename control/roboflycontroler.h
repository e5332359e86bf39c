#pragma once
#include "platform/game.h"

// On the robot: moves it forward and up by fixed steps each frame while the fly flags of this
// class are raised (take-off raises both; the climb flag drops 2 s later). Its flags share the
// car's names but are its own; its forward step is tiny, so a flying robot mostly hovers.
class Roboflycontroler : public mb::Component {
    MB_CLASS(Roboflycontroler, mb::Component)
public:
    static inline bool car_trans_check = false;
    static inline bool car_trans_up_check = false;

    void start() override;
    void update() override;
};
