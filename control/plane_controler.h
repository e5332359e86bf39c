#pragma once
#include "platform/game.h"

// On the plane: moves it forward and up by fixed steps each frame while the fly flags of this
// class are raised (take-off raises both; the climb flag drops 2 s later).
class PlaneControler : public mb::Component {
    MB_CLASS(PlaneControler, mb::Component)
public:
    static inline bool plane_trans_check = false;
    static inline bool plane_trans_up_check = false;

    void start() override;
    void update() override;
};
