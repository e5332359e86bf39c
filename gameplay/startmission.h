#pragma once
#include <memory>
#include <vector>

#include "platform/game.h"

namespace mb::ui {
class Text;
}
namespace mb {
class AudioClip;
}  // namespace mb

// The mission briefing of the level scene and its start button, which hands the level over to
// the player: briefing closed, countdown running, camera in its play view, controls shown.
class startmission : public mb::Component {
    MB_CLASS(startmission, mb::Component)
public:
    std::vector<mb::Ref<mb::GameObject>> counter;
    mb::Ref<mb::GameObject> maincam;
    mb::Ref<mb::GameObject> missionDialoge;
    mb::Ref<mb::ui::Text> statementtxt;
    std::shared_ptr<mb::AudioClip> btnsound;

    // True until the mission has begun and again while any dialog is open: the back key only
    // pauses while it is false. It outlives the scene, so a new level starts with what the
    // last dialog left.
    static inline bool again = true;
    static inline bool isMissionStarted = false;

    void start() override;

    void StartMission();
    mb::Sequence mission();
    mb::Sequence missionstart();
};
