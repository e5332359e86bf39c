#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/game.h"

namespace mb {
class AudioClip;
}

// The mode selection screen: the mode buttons unlock from the stored count of unlocked modes,
// lead to the level grid of their mode, and back goes to the player selection.
class Zeb666_LevelSelection_Ruk : public mb::Component {
    MB_CLASS(Zeb666_LevelSelection_Ruk, mb::Component)
public:
    static inline mb::Ref<Zeb666_LevelSelection_Ruk> instance;
    // The grid scene last chosen.
    static inline std::string levelLoaded;

    // The mode buttons in mode order; each one's first child is its lock image.
    std::vector<mb::Ref<mb::GameObject>> levelsContent;
    int32_t levelOpen = 0;
    mb::Ref<mb::GameObject> bg;
    mb::Ref<mb::GameObject> scroll;
    mb::Ref<mb::GameObject> btns;
    std::shared_ptr<mb::AudioClip> buttonSound;

    void awake() override;
    void update() override;

    void mood_selection(int32_t number);
    void ChangeScene(const std::string& sceneName);
    void OnBtnBack();
    void OnLoading();

private:
    void click();
};
