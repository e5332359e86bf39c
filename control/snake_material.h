#pragma once
#include <memory>
#include <vector>

#include "platform/game.h"

// Paints the snake form's head in the colours of the chosen player model, once, at the start.
class SnakeMaterial : public mb::Component {
    MB_CLASS(SnakeMaterial, mb::Component)
public:
    using MaterialSet = std::vector<std::shared_ptr<mb::Material>>;

    MaterialSet materials;
    // Whole material lists for the head's renderer, one material per slot.
    MaterialSet Yellow, Red, Green, blue;
    // Carries the head's skinned mesh renderer.
    mb::Ref<mb::GameObject> head1;

    void start() override;

private:
    void paint(const MaterialSet& set);
};
