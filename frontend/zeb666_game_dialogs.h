#pragma once
#include <memory>

#include "platform/game.h"

namespace mb {
class AudioClip;
}

// The level's dialogs on the main camera: pause, success, failure, time up and game over, what
// winning unlocks, the buttons that leave the level, and hiding and showing the in-level controls.
class Zeb666GameDialogs : public mb::Component {
    MB_CLASS(Zeb666GameDialogs, mb::Component)
public:
    mb::Ref<mb::GameObject> paused;
    mb::Ref<mb::GameObject> success;
    mb::Ref<mb::GameObject> failed;
    mb::Ref<mb::GameObject> timesup;
    mb::Ref<mb::GameObject> gameover;
    mb::Ref<mb::GameObject> btn_Paused;
    mb::Ref<mb::GameObject> timebg;
    mb::Ref<mb::GameObject> GameControls;
    mb::Ref<mb::GameObject> rcccanvas;
    mb::Ref<mb::GameObject> zoomSprite;
    mb::Ref<mb::GameObject> DiagetHealth;
    mb::Ref<mb::GameObject> GetMoreNitros;
    mb::Ref<mb::GameObject> DirectionPanal;
    mb::Ref<mb::GameObject> DialogMission;
    std::shared_ptr<mb::AudioClip> buttonSound;

    // Set once the level is won: a second success and any later failure change nothing.
    bool diaCalled = false;

    void start() override;
    void update() override;

    void Dia_Success();
    void Dia_Failed();
    void Dia_TimesUp();
    void Dia_Paused(bool a);
    void Dia_GameOver();
    void Btn_Resume();
    void Btn_Restart();
    void Btn_Main();
    void Btn_Next();
    void ClearUI();
    void ShowUI();
    void GameResume();
    void Nitrocross();
    void cross();
    void PlayGame();
    void ShowAdd();
    mb::Sequence TimeNormilization(float delay);
    // The window lost or regained the focus.
    void OnApplicationFocus(bool focus);

private:
    void click();
};
