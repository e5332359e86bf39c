#pragma once
// Draws the loaded scene through the renderer, once a frame:
//
//   renderer.beginFrame(window.drawableWidth(), window.drawableHeight());
//   scene.drawWorld();     // every enabled camera, lowest depth first
//   scene.drawCanvases();  // every canvas's elements over the world, in hierarchy order
//   renderer.endFrame();
//
// The world: every active, enabled mesh renderer (a primitive or content/meshes/NAME.json),
// skinned mesh renderers at their own object's pose, the first directional light as the sun
// and the others as point lights, particle systems, line renderers and the scene's sky box.
// A scene without a camera component is seen from its "MainCamera" object with the default
// settings; a scene with neither draws no world.
//
// The canvases: images (sprites, plain colours, partial fills), texts, buttons tinted by
// their state (pressed, disabled), sliders through their fill and handle images, and
// on-screen joysticks with the knob (the child named "Knob", else the first child) following
// the thumb. A joystick without an image of its own gets a plain ring and knob. Components that
// are ui::ShapeSource (the minimap) add their own shapes after the element's image.
#include <memory>

#include "platform/render/renderer.h"

namespace mb {

class SceneRenderer {
public:
    explicit SceneRenderer(Renderer& renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void drawWorld();
    void drawCanvases();

    // Every canvas switched on fitted to a drawable of that size (drawCanvases does this too;
    // touches need it before they are turned into canvas units).
    static void fitCanvases(int pixelWidth, int pixelHeight);
    // Where the world is seen (and heard) from: the main camera, else the object tagged
    // "MainCamera" with default settings. False when the scene has neither.
    static bool mainView(CameraView& out);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mb
