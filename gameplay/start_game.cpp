/*
 * Plays the camera shots that open a level and the step that ends them. The shots form two chains,
 * each started by name: the first waits 13 seconds and starts the second, which waits 10 and calls
 * stopstartanim, while the third leads to the fourth, which opens the mission dialog.
 * stopstartanim is the common way out: it halts the shots, enables the countdown, sets the play
 * view and switches this object off.
 */
#include "gameplay/start_game.h"

#include "control/smooth_follow.h"
#include "frontend/time_controller.h"
#include "frontend/zeb666_game_dialogs.h"
#include "platform/game.h"

using namespace mb;

namespace {

// A shot writes the follow camera's view directly, without going through CameraSwitch.
void aim(const Ref<GameObject>& anchor, float distance, float height) {
    if (auto* follow = onMainCamera<SmoothFollow>()) {
        follow->target = anchor;
        follow->distance = distance;
        follow->height = height;
    }
}

}  // namespace

void Start_game::start() {
    if (auto* follow = onMainCamera<SmoothFollow>()) follow->setEnabled(true);
    startSequence("displayfirstcam");
    // The fly-by is cut short at once: the level opens in its play view.
    stopstartanim();
}

void Start_game::stopstartanim() {
    // This has to come first: a shot still waiting, such as the one start() has just begun, could
    // otherwise resume later and aim the camera away from the play view.
    stopAllSequences();
    // The text is chosen by the active scene's index, not by the level index, and other scenes
    // keep the text they have.
    switch (Scenes::activeIndex()) {
        case 2:
        case 3:
        case 4:
            if (statementtxt) statementtxt->text = "Go Fight with Gangster";
            break;
        case 5:
            if (statementtxt) statementtxt->text = "Plant the bomb on the Army Jeep";
            break;
        case 6:
            if (statementtxt) statementtxt->text = "Plant the bomb on the Bridge";
            break;
        default:
            break;
    }
    setActive(dialogmission, true);
    SmoothFollow* follow = onMainCamera<SmoothFollow>();
    if (follow) follow->setEnabled(false);
    setActive(animationstopbt, false);
    setActive(dialogmission, false);
    if (auto* timer = onMainCamera<TimeController>()) timer->setEnabled(true);
    if (follow) {
        follow->setEnabled(true);
        // Both calls write the same three fields, so the later one decides: the view ends on
        // maincam at distance 44 and height 10.
        aim(follow->playercam, 0, 0);
        aim(maincam, 44, 10);
    }
    if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->ShowUI();
    // Kept last, since it switches off the object that carries this component.
    gameObject()->setActive(false);
}

Sequence Start_game::displayfirstcam() {
    aim(cam, 10, 5);
    co_await wait(13);
    startSequence("displaysecondcam");
}

Sequence Start_game::displaysecondcam() {
    aim(cam1, 10, 5);
    co_await wait(10);
    stopstartanim();
}

Sequence Start_game::displaythirdcam() {
    if (audio) audio->playOneShot(metalsound, 1);
    aim(cam2, 9.51f, 2.87f);
    co_await wait(2);
    startSequence("displayfourthcam");
}

Sequence Start_game::displayfourthcam() {
    if (audio) audio->playOneShot(metalsound, 1);
    aim(cam3, 9.51f, 2.87f);
    co_await wait(2);
    setActive(dialogmission, true);
    setActive(animationstopbt, false);
    // The camera stops following while the dialog is open; stopstartanim enables it again.
    if (auto* follow = onMainCamera<SmoothFollow>()) follow->setEnabled(false);
    if (audio) audio->playOneShot(metalsound, 1);
}

MB_REGISTER(Start_game) {
    c.field("dialogmission", &Start_game::dialogmission);
    c.field("animationstopbt", &Start_game::animationstopbt);
    c.field("cam", &Start_game::cam);
    c.field("cam1", &Start_game::cam1);
    c.field("cam2", &Start_game::cam2);
    c.field("cam3", &Start_game::cam3);
    c.field("cam4", &Start_game::cam4);
    c.field("maincam", &Start_game::maincam);
    c.field("metalsound", &Start_game::metalsound);
    c.field("audio", &Start_game::audio);
    c.field("statementtxt", &Start_game::statementtxt);
    c.op("stopstartanim", &Start_game::stopstartanim);
    c.op("displayfirstcam", &Start_game::displayfirstcam);
    c.op("displaysecondcam", &Start_game::displaysecondcam);
    c.op("displaythirdcam", &Start_game::displaythirdcam);
    c.op("displayfourthcam", &Start_game::displayfourthcam);
}
