/*
 * Sets a level up once, then does a little work per frame. start clears the hit count and the fly
 * flag, makes the robot the current form, and lets levelselection turn
 * GlobalScripts::CurrLevelIndex into a goal, a statement, active scene groups and a start
 * position. settext puts the resulting numbers on screen, so it has to come after levelselection.
 * The mission panel and the driving controls are switched later, by a sequence and a delayed call.
 * Scene objects are fetched through the entry helpers, whose null result tells the caller to stop.
 */
#include "gameplay/zeb888_robo_transform_controler.h"

#include <string>

#include "gameplay/global_scripts.h"
#include "platform/game.h"

using namespace mb;

namespace {

// A designer-set list entry, or null with a line in the log naming what the scene lacks: the
// step that needs it then stops, and the level goes on without it.
GameObject* entry(const Zeb888RoboTransformControler::ObjectList& list, size_t index, const char* field) {
    // The size test comes first, so the list is never read past its end. A list that is too short
    // and a slot left empty give the same message: index 1 of a one-element flyuibtns logs
    // "flyuibtns[1] is not set".
    if (index < list.size() && list[index]) return list[index].get();
    mb::log(std::string("Zeb888RoboTransformControler: ") + field + "[" + std::to_string(index) + "] is not set");
    return nullptr;
}

GameObject* entry(const Zeb888RoboTransformControler::ObjectRef& ref, const char* field) {
    if (ref) return ref.get();
    mb::log(std::string("Zeb888RoboTransformControler: ") + field + " is not set");
    return nullptr;
}

void setActive(const Zeb888RoboTransformControler::ObjectRef& ref, const char* field, bool active) {
    if (GameObject* o = entry(ref, field)) o->setActive(active);
}

void write(const Ref<ui::Text>& text, const char* field, const std::string& value) {
    if (text)
        text->text = value;
    else
        mb::log(std::string("Zeb888RoboTransformControler: ") + field + " is not set");
}

// One level of the table: its goal and mission statement. The content group, target group and
// start point follow from the index (see levelselection).
struct Level {
    // Copied into totalcarhit, where it becomes the right-hand number of the hit counter on
    // screen.
    int32_t goal;
    const char* statement;
};

// Shared by the second-mode entries for level indices 15 and 19, so an edit here changes both.
const char* const kSnakeWarning =
    "Latest Snake robot technology helped a lot to defend our city, do not relax here a new type of enemy "
    "weapon is coming in your way…… ";

// The position in the array is the level index, 0 to 9, so entries cannot be reordered without
// reordering levels. Numbers inside a statement are plain text and do not follow the goal; the two
// are kept in step by hand. Entry 7, for example, names 4 droids and 3 cars, and its goal is 7.
const Level kMode1[10] = {
    {5, "Roads are blocked with stones. People are facing road blockages.Remove stones from road by shooting it."},
    {5, "Roads are blocked with stones.Remove stones from road by shooting it."},
    {4, "Roads are blocked with snow. People are facing road blockages.Remove snow pile from road by shooting it."},
    {20, "Roads are blocked with snow. People are facing road blockages.Remove snow pile from road by shooting it."},
    {4, "Roads are blocked with trees. People are facing road blockages.Remove trees from road by shooting it."},
    {5, "Shoot 5 enemy cars before they do more damage to our City"},
    {6, "Shoot 6 enemy droids before they do more damage to our City"},
    {7, "Shoot 4 enemy droids and 3 enemy cars before they do more damage to our City"},
    {7, "Shoot 7 enemy tanks  before they do more damage to our City"},
    {10, "Shoot 10 enemy Mech Robo  before they do more damage to our City"},
};

// Entry n belongs to level index n + 10: index 13 reads entry 3, whose goal is 5.
const Level kMode2[10] = {
    {2, "Evil Robots attacked our city.Shoot 2 enemy robots before they do more damage to our City"},
    {3, "Evil Robots attacked our city.Shoot 3 enemy robots before they do more damage to our City"},
    {4, "Evil Robots attacked our city.Shoot 4 enemy robots before they do more damage to our City"},
    {5, "Evil Robots attacked our city.Shoot 5 enemy robots before they do more damage to our City"},
    {6, "Evil Robots attacked our city.Shoot 6 enemy robots before they do more damage to our City"},
    {6, kSnakeWarning},
    {7, "New weapon system launched by enemy country, advanced Enemy robots have destroyed our city defenses, "
        "you have to destroy them Right Now…… "},
    {8, "Modern armored Enemy Robots entered in our Beautiful city. Stop assault using heavy weapons.Use all "
        "three types of technologies to destroy the most advance armored Robots."},
    {9, "Modern armored Robots entered in our Beautiful city. Stop Enemy Robots assault using heavy weapons.Use "
        "all three types of technologies to destroy the most advance armored Robots."},
    {10, kSnakeWarning},
};

}  // namespace

void Zeb888RoboTransformControler::start() {
    // The reference is static, so each level's controller replaces the one an earlier scene left
    // there.
    inst = Ref<Zeb888RoboTransformControler>(this);
    Show1();
    Show2();
    // levelselection overwrites this with the level's goal; it stays 0 when the level index lies
    // outside both modes.
    totalcarhit = 0;
    // This count and flymode are static and would otherwise carry over from the level played
    // before.
    carshitcount = 0;
    flymode = false;
    check_objrotation = false;
    // Has to precede levelselection, which moves current_obj to the start point. If players[0] is
    // missing, current_obj keeps the value it already had.
    if (GameObject* robot = entry(players, 0, "players")) current_obj = robot;
    if (GameObject* landing = entry(flyuibtns, 1, "flyuibtns")) landing->setActive(false);
    levelselection();
    settext();
    // The sequence here and the delayed call below are named by string, matching the operations
    // registered at the end of the file; renaming either method means changing its string in both
    // places.
    startSequence("MissionStatement");
    // The car-like form's driving controls are built active; they go once the level is running.
    invoke("offplayerrcccanvas", 1);
}

// Every frame: a flying form banks with the stick (fly_mode.cpp); the hit counter's clamp follows.
void Zeb888RoboTransformControler::update() {
    bankingTilt();
    clamphitcounter();
}

void Zeb888RoboTransformControler::levelselection() {
    const int32_t index = GlobalScripts::CurrLevelIndex;
    // The two modes are separate chains: an index outside both sets nothing up at all.
    const bool mode1 = index >= 0 && index <= 9;
    // These bounds are also what keeps the table lookup below in range, as each table has exactly
    // ten entries. Index 12 passes as second mode and reads kMode2[2].
    const bool mode2 = index >= 10 && index <= 19;
    if (!mode1 && !mode2) return;

    const Level& level = mode1 ? kMode1[index] : kMode2[index - 10];
    // Goal and statement are set before any scene object is looked up, so they hold even if a
    // missing group ends the setup early.
    totalcarhit = level.goal;
    write(statement, "statement", level.statement);

    GameObject* content = mode1 ? entry(Mode1, size_t(index), "Mode1") : entry(Mode2, size_t(index - 10), "Mode2");
    // From here each missing object ends the method, and the steps after it are skipped: without
    // the content group, no targets are switched on and the player is not moved.
    if (!content) return;
    content->setActive(true);
    // Every second-mode level shares the last target group.
    GameObject* targetGroup = entry(targets, mode1 ? size_t(index % 5) : 5, "targets");
    if (!targetGroup) return;
    targetGroup->setActive(true);
    // The road-clearing levels hide the tutorial's vehicles until its trigger brings them back.
    if (index <= 4) {
        // Negative indices have already returned, so this block covers exactly levels 0 to 4. Its
        // early returns also skip the placement below, which leaves the player form where the
        // scene put it.
        GameObject* tutorialCar = entry(car, "car");
        if (!tutorialCar) return;
        tutorialCar->setActive(false);
        GameObject* guide = entry(arrow, "arrow");
        if (!guide) return;
        guide->setActive(true);
        GameObject* tutorialRobo = entry(robo, "robo");
        if (!tutorialRobo) return;
        tutorialRobo->setActive(false);
    }

    // Five start points serve all twenty levels: indices 2, 7, 12 and 17 all begin at
    // Playerpos[2].
    GameObject* startPoint = entry(Playerpos, size_t(index % 5), "Playerpos");
    // Both lookups run before the test, so when both objects are missing both get logged.
    GameObject* form = entry(current_obj, "current_obj");
    if (!startPoint || !form) return;
    form->setPosition(startPoint->position());
    form->setRotation(startPoint->rotation());
}

void Zeb888RoboTransformControler::Show1() {
    // Level 0 passes this test and the one in Show2, so it shows both buttons; level 1 shows only
    // Carbtn. Neither method switches a button off.
    if (GlobalScripts::CurrLevelIndex == 0) setActive(Snakebtn, "Snakebtn", true);
}

void Zeb888RoboTransformControler::Show2() {
    if (GlobalScripts::CurrLevelIndex <= 1) setActive(Carbtn, "Carbtn", true);
}

// Callers should ask again each time they need the form rather than keep the answer, as fireweapon
// in the weapon controller does. The reference can be null.
Ref<GameObject> Zeb888RoboTransformControler::getcurrent_objplayer() { return current_obj; }

void Zeb888RoboTransformControler::settext() {
    // Reads totalcarhit and carshitcount as they stand at the call, so both must be up to date
    // first. At the start of level index 0 the three texts are "Shoot 5 Droids", "Level 1" and
    // "0/5"; the index counts from 0, the shown level from 1.
    write(totalstatementtext, "totalstatementtext", "Shoot " + std::to_string(totalcarhit) + " Droids");
    write(leveltext, "leveltext", "Level " + std::to_string(GlobalScripts::CurrLevelIndex + 1));
    write(TotalCarstext, "TotalCarstext", std::to_string(carshitcount) + "/" + std::to_string(totalcarhit));
}

Sequence Zeb888RoboTransformControler::MissionStatement() {
    setActive(missionStatement, "missionStatement", true);
    // The sequence gives up control here and resumes after the wait, so the rest of the level
    // keeps running while the panel is up.
    co_await wait(5);
    setActive(missionStatement, "missionStatement", false);
    // The two sticks are switched on only once the panel has gone, so turning the wait into a
    // longer one also delays them.
    setActive(p_jJoystick2, "p_jJoystick2", true);
    setActive(p_joystick, "p_joystick", true);
}

void Zeb888RoboTransformControler::offplayerrcccanvas() {
    // Called through the delayed invoke in start, not directly. Entry 0 alone is touched; the
    // bike's controls in entry 1 are left as they are.
    if (GameObject* controls = entry(playercanvas, 0, "playercanvas")) controls->setActive(false);
}

using Z = Zeb888RoboTransformControler;
// The strings are the names these members are known by outside the C++ code, so they must stay as
// they are even if a member is renamed, odd spellings included.
MB_REGISTER(Zeb888RoboTransformControler) {
    c.field("Animrobot", &Z::Animrobot);
    c.field("Mapplayer", &Z::Mapplayer);
    c.field("UnlockHeliplane_text", &Z::UnlockHeliplane_text);
    c.field("missionStatement", &Z::missionStatement);
    c.field("dummycar", &Z::dummycar);
    c.field("car", &Z::car);
    c.field("robo", &Z::robo);
    c.field("arrow", &Z::arrow);
    c.field("players", &Z::players);
    c.field("playercams", &Z::playercams);
    c.field("playercanvas", &Z::playercanvas);
    c.field("transformeffects", &Z::transformeffects);
    c.field("flyuibtns", &Z::flyuibtns);
    c.field("p_joystick", &Z::p_joystick);
    c.field("p_jJoystick2", &Z::p_jJoystick2);
    c.field("Mode1", &Z::Mode1);
    c.field("Mode2", &Z::Mode2);
    c.field("Playerpos", &Z::Playerpos);
    c.field("targets", &Z::targets);
    c.field("current_obj", &Z::current_obj);
    c.field("statement", &Z::statement);
    c.field("completed", &Z::completed);
    c.field("resetpositon", &Z::resetpositon);
    c.field("resetrotation", &Z::resetrotation);
    c.field("check_objrotation", &Z::check_objrotation);
    c.field("TotalCarstext", &Z::TotalCarstext);
    c.field("leveltext", &Z::leveltext);
    c.field("totalstatementtext", &Z::totalstatementtext);
    c.field("lockText", &Z::lockText);
    c.field("totalcarhit", &Z::totalcarhit);
    c.field("showText1", &Z::showText1);
    c.field("showText2", &Z::showText2);
    c.field("Snakebtn", &Z::Snakebtn);
    c.field("Carbtn", &Z::Carbtn);
    c.field("audio", &Z::audio);
    c.field("transformsound", &Z::transformsound);
    // Registered apart from the fields above because these belong to the class: one value is
    // shared by all instances.
    c.staticField("flymode", &Z::flymode);
    c.staticField("carshitcount", &Z::carshitcount);
    c.staticField("itscount", &Z::itscount);
    c.staticField("Checkk", &Z::Checkk);
    c.staticField("inst", &Z::inst);
    // start depends on two of these names, MissionStatement and offplayerrcccanvas.
    // clamphitcounter has no entry, as update calls it directly.
    c.op("levelselection", &Z::levelselection);
    c.op("Show1", &Z::Show1);
    c.op("Show2", &Z::Show2);
    c.op("getcurrent_objplayer", &Z::getcurrent_objplayer);
    c.op("settext", &Z::settext);
    c.op("MissionStatement", &Z::MissionStatement);
    c.op("offplayerrcccanvas", &Z::offplayerrcccanvas);
    c.op("start_transformationto_Obj", &Z::start_transformationto_Obj);
    c.op("transform_robotoobj", &Z::transform_robotoobj);
    c.op("transform_objto_obj", &Z::transform_objto_obj);
    c.op("starttransformation", &Z::starttransformation);
    c.op("starttransformation2", &Z::starttransformation2);
    c.op("playtransformsound", &Z::playtransformsound);
    c.op("off_heliplanetext", &Z::off_heliplanetext);
    c.op("start_transformto_Robo", &Z::start_transformto_Robo);
    c.op("onflymode", &Z::onflymode);
    c.op("off_alltranslate", &Z::off_alltranslate);
    c.op("off_playeruptranslate", &Z::off_playeruptranslate);
    c.op("off_playertranslate", &Z::off_playertranslate);
    c.op("curr_P_flysetting", &Z::curr_P_flysetting);
    c.op("curr_P_nonflysetting", &Z::curr_P_nonflysetting);
    c.op("onfire", &Z::onfire);
    c.op("onfirewithweaponsystem", &Z::onfirewithweaponsystem);
    c.op("updatecarhittext", &Z::updatecarhittext);
    c.op("locktext", &Z::locktext);
    c.op("ShowText1", &Z::ShowText1);
    c.op("ShowText2", &Z::ShowText2);
    c.op("TextSnake", &Z::TextSnake);
}
