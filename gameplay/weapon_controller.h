#pragma once
#include <memory>
#include <vector>

#include "platform/game.h"

// The weapon system, beside the central controller: while the fire button is held the selected
// weapon rides at the current form's "rocketnozzle" and fires; the change button steps through
// the four weapons, showing the one chosen on the robot and on the button.
class WeaponController : public mb::Component {
    MB_CLASS(WeaponController, mb::Component)
public:
    std::vector<mb::Ref<mb::GameObject>> WeaponLists;
    std::vector<mb::Ref<mb::GameObject>> roboweaponlist;
    int32_t CurrentWeapon = 0;
    std::vector<std::shared_ptr<mb::ui::Sprite>> images;
    mb::Ref<mb::GameObject> weaponsbuttons;
    bool checkfire = false;

    void start() override;
    void update() override;

    void onfireweapon(bool setcheckfire);
    void fireweapon();
    void changeweaponsystem();

private:
    // Weapons already reported as unusable, so a held button logs each once.
    std::vector<bool> reported_;
};
