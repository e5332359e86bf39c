#pragma once
// Removes its object a while after it appears: an explosion, a puff of smoke, a spent shell.
// `seconds` of scaled time after each enable the object is destroyed, or only switched off
// with `deactivateOnly` (a pooled effect waits to be shown again).
#include "platform/core/component.h"

namespace mb {

class Lifetime : public Component {
    MB_CLASS(Lifetime, Component)
public:
    float seconds = 3;
    bool deactivateOnly = false;

    void onEnable() override;
    void update() override;

private:
    double until_ = 0;
};

}  // namespace mb
