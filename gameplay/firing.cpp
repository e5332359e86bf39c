// The central controller's firing, hit counting and lock messages.
#include <string>

#include "frontend/zeb666_game_dialogs.h"
#include "gameplay/global_scripts.h"
#include "gameplay/rocketbombing.h"
#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

namespace {
// Kept, so that scheduling the test after every shot of a held weapon makes no new string.
const std::string kCompletionTest = "updatecarhittext";
const std::string kHideLockText = "ShowText1";
constexpr float kCompletionDelay = 6;
}  // namespace

// The nozzle is looked up again at every shot, because current_obj is replaced when the player
// changes form. A shot that finds no launcher is logged and returns before the completion test is
// scheduled.
void Zeb888RoboTransformControler::onfire() {
    GameObject* form = current_obj.get();
    GameObject* nozzle = form ? form->find("rocketnozzle") : nullptr;
    auto* rocket = nozzle ? nozzle->getComponent<Rocketbombing>() : nullptr;
    if (!rocket) {
        mb::log("Zeb888RoboTransformControler: the current form '" + (form ? form->name : std::string("none")) +
                "' has no rocketnozzle with a Rocketbombing; no rocket fired");
        return;
    }
    rocket->onfirerocket();
    if (form->name == "robot")
        if (auto* animator = form->getComponent<Animator>()) animator->setTrigger("fireplay");
    // The count is read when the test runs, so hits landing during the 6 seconds after the shot
    // are included.
    invoke(kCompletionTest, kCompletionDelay);
}

void Zeb888RoboTransformControler::onfirewithweaponsystem() { invoke(kCompletionTest, kCompletionDelay); }

void Zeb888RoboTransformControler::updatecarhittext() {
    // The text is written before the target is checked, so a level in progress still shows its
    // count: 3 hits of 10 give "3/10" and the method returns on the next line.
    if (TotalCarstext) TotalCarstext->text = std::to_string(carshitcount) + "/" + std::to_string(totalcarhit);
    if (carshitcount < totalcarhit) return;
    if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->Dia_Success();
    if (!completed) return;
    // The index counts from 0, so case 0 is the end of level 1 and announces what level 2 brings.
    // Case 1 does the same for level 3.
    switch (GlobalScripts::CurrLevelIndex) {
        case 0: completed->text = "Congrats you have unlocked an armored snake enjoy next level."; break;
        case 1: completed->text = "Congrats you have unlocked an advanced armored Car enjoy at next level."; break;
        case 2:
        case 3:
        case 4: completed->text = "Congratulations"; break;
        default: break;  // the scene's own text
    }
}

void Zeb888RoboTransformControler::clamphitcounter() {
    // Caps an overshoot: 12 hits with a target of 10 become 10. Counts below the target are left
    // alone.
    if (carshitcount >= totalcarhit) carshitcount = totalcarhit;
}

void Zeb888RoboTransformControler::locktext(std::string setobj) {
    GameObject* message = lockText ? lockText->gameObject() : nullptr;
    // Names other than these two leave the message as it is and schedule nothing.
    if (setobj == "leopard") {
        if (message) message->setActive(true);
        if (lockText) lockText->text = "Will be unlocked at level 2";
        invoke(kHideLockText, 2);
    } else if (setobj == "bike") {
        if (lockText) lockText->text = "Will be unlocked at level 3";
        if (message) message->setActive(true);
        invoke(kHideLockText, 2);
    }
}

void Zeb888RoboTransformControler::ShowText1() {
    // Hides the message, whatever its name suggests. locktext schedules it even when lockText is
    // unset, hence the check here.
    if (lockText) lockText->gameObject()->setActive(false);
}

Sequence Zeb888RoboTransformControler::ShowText2() {
    setActive(showText2, true);
    co_await wait(2);
    setActive(showText2, false);
}

void Zeb888RoboTransformControler::TextSnake() {
    // Started by name as if it were a sequence; being a plain operation, it runs at once.
    ShowText1();
}
