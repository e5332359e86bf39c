#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/game.h"

namespace mb {
class AudioClip;
}

// Makes the first `open` of `buttons` pressable and hides each one's lock image (its first
// child). The others keep what the layout gave them: not pressable, lock shown.
void unlockButtons(const std::vector<mb::Ref<mb::GameObject>>& buttons, int32_t open);

// What the two level grids share: the unlocking of their level buttons from a stored count,
// the choice of a level, the level scene loaded behind the loading panel, and back.
class LevelGrid : public mb::Component {
    MB_CLASS(LevelGrid, mb::Component)
public:
    // The ten level buttons in level order; each one's first child is its lock image.
    std::vector<mb::Ref<mb::GameObject>> levelsContent;
    int32_t levelOpen = 0;
    mb::Ref<mb::GameObject> loading;
    mb::Ref<mb::ui::Slider> myslider;
    std::shared_ptr<mb::AudioClip> buttonSound;
    mb::Ref<mb::GameObject> Rightbutton;

    void OnBtnBack();

protected:
    void click();
    // Repairs the stored count under `key` (0 or less becomes 1, 9 or more 10) and unlocks
    // that many buttons.
    void unlockFromStore(const std::string& key);
    // A level button: the level index n is set and the level scene loads behind the panel.
    void chooseLevel(int32_t n, const std::string& analyticsLabel);
    // Loads the level scene in the background while the slider fills, and lets it replace
    // this screen only once both the load and the slider are through.
    mb::Sequence loadingSequence();
};
