#pragma once
#include "platform/game.h"

// On the car-like form (car, truck, leopard): moves it forward and up by fixed steps each
// frame while the fly flags of this class are raised (take-off raises both; the climb flag
// drops 2 s later).
class Carflycontroler : public mb::Component {
    MB_CLASS(Carflycontroler, mb::Component)
public:
    static inline bool car_trans_check = false;
    static inline bool car_trans_up_check = false;

    void start() override;
    void update() override;
};
