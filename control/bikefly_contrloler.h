#pragma once
#include "platform/game.h"

// On the bike: moves it forward and up by fixed steps each frame while the fly flags of this
// class are raised (take-off raises both; the climb flag drops 2 s later).
class BikeflyContrloler : public mb::Component {
    MB_CLASS(BikeflyContrloler, mb::Component)
public:
    static inline bool bike_trans_check = false;
    static inline bool bike_trans_up_check = false;

    void start() override;
    void update() override;
};
