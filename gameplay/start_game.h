#pragma once
#include <memory>

#include "platform/game.h"

namespace mb::ui {
class Text;
}
namespace mb {
class AudioSource;
class AudioClip;
}  // namespace mb

// The level's intro: a camera fly-by over designer-placed anchors, and its end, which puts the
// camera into the play view, starts the countdown and shows the controls. The fly-by is ended
// as soon as it begins, so a level opens straight in its play view.
class Start_game : public mb::Component {
    MB_CLASS(Start_game, mb::Component)
public:
    mb::Ref<mb::GameObject> dialogmission;
    mb::Ref<mb::GameObject> animationstopbt;
    mb::Ref<mb::GameObject> cam;
    mb::Ref<mb::GameObject> cam1;
    mb::Ref<mb::GameObject> cam2;
    mb::Ref<mb::GameObject> cam3;
    mb::Ref<mb::GameObject> cam4;
    mb::Ref<mb::GameObject> maincam;
    std::shared_ptr<mb::AudioClip> metalsound;
    mb::Ref<mb::AudioSource> audio;
    mb::Ref<mb::ui::Text> statementtxt;

    void start() override;

    void stopstartanim();
    mb::Sequence displayfirstcam();
    mb::Sequence displaysecondcam();
    mb::Sequence displaythirdcam();
    mb::Sequence displayfourthcam();
};
