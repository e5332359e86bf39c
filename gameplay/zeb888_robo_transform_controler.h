#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/game.h"

namespace mb::ui {
class Text;
}
namespace mb {
class AudioSource;
class AudioClip;
}  // namespace mb

// The level's central controller, on the object tagged "controls": which player form is
// current, the level's goal and hit counter, fly mode, and the designer-set objects of every
// level (forms, cameras, control canvases, content groups, start points, on-screen texts).
// When the level scene starts it sets up the level chosen in GlobalScripts.CurrLevelIndex.
class Zeb888RoboTransformControler : public mb::Component {
    MB_CLASS(Zeb888RoboTransformControler, mb::Component)
public:
    using ObjectRef = mb::Ref<mb::GameObject>;
    using ObjectList = std::vector<ObjectRef>;

    ObjectRef Animrobot;
    ObjectRef Mapplayer;
    ObjectRef UnlockHeliplane_text;
    ObjectRef missionStatement;
    ObjectRef dummycar;
    ObjectRef car;
    ObjectRef robo;
    ObjectRef arrow;
    // [0] robot, [1] car-like form, [2] bike, [3] helicopter, [4] plane; each named after its form.
    ObjectList players;
    // [0] the robot's camera anchor, [1] the close-up anchor of a transformation.
    ObjectList playercams;
    // [0] the car-like form's driving controls, [1] the bike's.
    ObjectList playercanvas;
    ObjectList transformeffects;
    // [0] take-off, [1] landing.
    ObjectList flyuibtns;
    ObjectRef p_joystick;
    ObjectRef p_jJoystick2;
    ObjectList Mode1;
    ObjectList Mode2;
    ObjectList Playerpos;
    // [0]..[4] the first mode's target groups, [5] the one of every second-mode level.
    ObjectList targets;
    ObjectRef current_obj;
    mb::Ref<mb::ui::Text> statement;
    mb::Ref<mb::ui::Text> completed;
    mb::Vec3 resetpositon;
    mb::Vec3 resetrotation;
    bool check_objrotation = false;
    mb::Ref<mb::ui::Text> TotalCarstext;
    mb::Ref<mb::ui::Text> leveltext;
    mb::Ref<mb::ui::Text> totalstatementtext;
    mb::Ref<mb::ui::Text> lockText;
    int32_t totalcarhit = 0;
    ObjectRef showText1;
    ObjectRef showText2;
    ObjectRef Snakebtn;
    ObjectRef Carbtn;
    mb::Ref<mb::AudioSource> audio;
    std::shared_ptr<mb::AudioClip> transformsound;

    // Shared with the other parts of the level; they keep their values across scene loads
    // until the next level start writes them.
    static inline bool flymode = false;
    static inline int32_t carshitcount = 0;
    static inline int32_t itscount = 0;
    static inline bool Checkk = false;
    static inline mb::Ref<Zeb888RoboTransformControler> inst;

    void start() override;
    void update() override;

    void levelselection();
    void Show1();
    void Show2();
    mb::Ref<mb::GameObject> getcurrent_objplayer();
    void settext();
    mb::Sequence MissionStatement();
    void offplayerrcccanvas();

    // Changes of form (transformations.cpp).
    void start_transformationto_Obj(std::string setobj);
    void transform_robotoobj(std::string setobj);
    void transform_objto_obj(std::string setobj);
    mb::Sequence starttransformation(std::string setobj);
    mb::Sequence starttransformation2(std::string setobj);
    void playtransformsound();
    void off_heliplanetext();
    void start_transformto_Robo();

    // Fly mode and the switching of controls (fly_mode.cpp).
    void onflymode(bool flybool);
    void off_alltranslate();
    void off_playeruptranslate();
    void off_playertranslate();
    void curr_P_flysetting();
    void curr_P_nonflysetting();

    // Firing, hit counting and lock messages (firing.cpp).
    void onfire();
    void onfirewithweaponsystem();
    void updatecarhittext();
    void locktext(std::string setobj);
    void ShowText1();
    mb::Sequence ShowText2();
    void TextSnake();
    // The counter never stands above the goal; runs every frame.
    void clamphitcounter();

private:
    void bankingTilt();
    void setMainStickVertical(mb::JoystickAction action, mb::JoystickAxisDirection axis);
    void setMainStickSpeed(float speed);
    void followOnMinimap();
};
