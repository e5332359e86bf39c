#pragma once
#include <string>
#include <vector>

#include "platform/game.h"

// What the player selection screen says about the model in view: its name and line, whether
// it is locked and what unlocks it, which of the three it is, and a padlock over each model
// that is still locked.
class PlayerSelectionInfo : public mb::Component {
    MB_CLASS(PlayerSelectionInfo, mb::Component)
public:
    std::vector<std::string> names;
    std::vector<std::string> taglines;
    // What unlocks each model (shown while it is locked).
    std::vector<std::string> hints;
    mb::Ref<mb::ui::Text> nameText;
    mb::Ref<mb::ui::Text> taglineText;
    mb::Ref<mb::ui::Text> hintText;
    mb::Ref<mb::GameObject> lockSign;
    // One marker per model; the one in view is lit, the others dimmed.
    std::vector<mb::Ref<mb::ui::Image>> markers;
    // The padlock over each model in the showroom (none for one that is never locked).
    std::vector<mb::Ref<mb::GameObject>> locks;

    void update() override;
};
