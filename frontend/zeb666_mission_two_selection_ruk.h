#pragma once
#include <cstdint>

#include "frontend/level_grid.h"
#include "platform/game.h"

// The second mode's level grid: all ten buttons at once, without animation.
class Zeb666_MissionTwoSelection_Ruk : public LevelGrid {
    MB_CLASS(Zeb666_MissionTwoSelection_Ruk, LevelGrid)
public:
    void start() override;

    void levels(int32_t n);
    void OnLoading();
    void mood_selection(int32_t number);
};
