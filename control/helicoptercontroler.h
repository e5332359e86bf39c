#pragma once
#include "platform/game.h"

// On the helicopter: moves it forward and up by fixed steps each frame while the fly flags of this
// class are raised (take-off raises both; the climb flag drops 2 s later).
class Helicoptercontroler : public mb::Component {
    MB_CLASS(Helicoptercontroler, mb::Component)
public:
    static inline bool heli_trans_check = false;
    static inline bool heli_trans_up_check = false;

    void start() override;
    void update() override;
};
