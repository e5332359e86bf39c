#pragma once
#include <cstdint>

#include "frontend/level_grid.h"
#include "platform/game.h"

// The first mode's level grid: its buttons fly into place, five to a page, and page with the
// arrows; an unlocked level loads behind the loading panel.
class Zeb666_MissionOneSelection_Ruk : public LevelGrid {
    MB_CLASS(Zeb666_MissionOneSelection_Ruk, LevelGrid)
public:
    // The arrow to the second page (Rightbutton, the one back to the first, is off at start).
    mb::Ref<mb::GameObject> leftbutton;
    float startdelay = 1;
    float Delay = 0.01f;
    // The first and last button the next animation brings in. The layout sets firsHalfLevel to
    // the last button of the first page.
    int32_t firsHalfLevel = 4;
    int32_t secondhalflevel = 0;

    void start() override;

    void levels(int32_t n);
    void OnLoading();
    void SecondAnimation();
    void FirstAnimation();
    void startAnimation(int32_t value1, int32_t value2);

private:
    mb::Sequence buttonAnimation();
    void moveButton(int32_t k, float x, mb::ui::Ease ease);
};
