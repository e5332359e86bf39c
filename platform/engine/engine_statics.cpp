// The engine's class-wide values as the console and scene bindings reach them.
#include "platform/core/application.h"
#include "platform/core/class_builder.h"
#include "platform/fx/material.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"

namespace mb {

MB_REGISTER(Time) {
    c.staticProperty("timeScale", &Time::timeScale, &Time::setTimeScale);
    c.staticProperty("time", &Time::time);
    c.staticProperty("deltaTime", &Time::deltaTime);
    c.staticProperty("unscaledTime", &Time::unscaledTime);
    c.staticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime);
    c.staticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup);
    c.staticProperty("fixedDeltaTime", [] { return Time::fixedDeltaTime; });
    c.staticProperty("frameCount", &Time::frameCount);
}

struct Scene {};
MB_REGISTER(Scene) {
    c.staticProperty("name", [] { return Scenes::activeName(); });
    c.staticProperty("index", [] { return Scenes::activeIndex(); });
    // The material itself, so that its properties (the sky's "_Rotation") are reachable too.
    c.staticProperty("skybox", [] { return Materials::skybox(); });
    c.staticProperty("loadDelay", &Scenes::loadDelay, &Scenes::setLoadDelay);
}

MB_REGISTER(Application) {
    c.staticProperty("platform", &Application::platformName);
    c.staticOp("Quit", &Application::quit);
}

}  // namespace mb
