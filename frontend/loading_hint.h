#pragma once
#include <string>
#include <vector>

#include "platform/game.h"

// The loading panel's words: which level is coming and what its mission is, by the level
// index chosen, each time the panel opens.
class LoadingHint : public mb::Component {
    MB_CLASS(LoadingHint, mb::Component)
public:
    // By level index (0 to 19).
    std::vector<std::string> hints;
    mb::Ref<mb::ui::Text> title;
    mb::Ref<mb::ui::Text> text;

    void onEnable() override;
};
