#pragma once
#include <memory>

#include "platform/game.h"

namespace mb {
class AudioClip;
}

// The home screen: Play leads on to the player selection after a fixed wait, Exit asks before
// quitting, and two buttons open this game's store pages.
class Zeb666_MainMenu_Ruk : public mb::Component {
    MB_CLASS(Zeb666_MainMenu_Ruk, mb::Component)
public:
    mb::Ref<mb::GameObject> dialogexit;
    mb::Ref<mb::GameObject> play;
    mb::Ref<mb::GameObject> feedback;
    mb::Ref<mb::GameObject> exitbt;
    std::shared_ptr<mb::AudioClip> buttonSound;

    void Play();
    void waitloa();
    void Exit();
    void ButtonYes();
    void ButtonNo();
    void MoreApps();
    void FeedBack();

    // The store's page of the developer account and of this game, from content/settings/ads.json;
    // empty (after a log line) when the settings cannot be read.
    static std::string developerPage();
    static std::string gamePage();

private:
    void click();
};
