#pragma once
#include <memory>
#include <vector>

#include "platform/game.h"

// Paints a part of the bike in the colours of the chosen player model, once, at the start.
class BikeMaterial : public mb::Component {
    MB_CLASS(BikeMaterial, mb::Component)
public:
    using MaterialSet = std::vector<std::shared_ptr<mb::Material>>;

    MaterialSet materials;
    // Whole material lists for the part's renderer, one material per slot.
    MaterialSet Yellow, Red, Green, blue;
    // Carries the part's mesh renderer.
    mb::Ref<mb::GameObject> head1;

    void start() override;

private:
    void paint(const MaterialSet& set);
};
