/*
 * Builds a small world before each test and clears it away afterwards, since much of the state
 * involved is global. SetUp resets that state, makes the objects and runs one frame; a test body
 * then moves time on through frames() and reads its results from the recorded log or the scene's
 * roots. Wreck templates live outside the world, so the fixture owns them and frees them in
 * TearDown.
 */
#pragma once
// Shared by the combat tests: a clean engine with the two meeting points of a level (the object
// tagged "controls" with the kill accounting and its templates, the main camera with the
// dialogs), and small makers of targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/kills/rocket_colision_checker.h"
#include "frontend/zeb666_game_dialogs.h"
#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/core/lifecycle.h"
#include "platform/engine/engine.h"
#include "platform/core/event_journal.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"

namespace combattest {

using namespace mb;

class CombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        SceneLoader::unload();
        Lifecycle::reset();
        Log::clearRecorded();
        EventJournal::reset();
        // A static, so its value would otherwise carry over from one test to the next in the same
        // process.
        Zeb888RoboTransformControler::carshitcount = 0;
        controls = World::create("Controls");
        controls->setTag("controls");
        kills = controls->addComponent<RocketColisionChecker>();
        kills->bulletCarExplosion = keep(wreckTemplate("Boom", 0));
        kills->dummyCar = keep(wreckTemplate("CarWreck", 3));
        kills->dummydroid = keep(wreckTemplate("DroidWreck", 2));
        kills->robotDummy = keep(wreckTemplate("RobotWreck", 2));
        kills->tankDummy = keep(wreckTemplate("TankWreck", 2));
        camera = World::create("Main Camera");
        camera->setTag("MainCamera");
        failedPanel = World::create("FailedDialog");
        failedPanel->setActive(false);
        dialogs = camera->addComponent<Zeb666GameDialogs>();
        dialogs->failed = failedPanel;
        frames(1);
    }
    void TearDown() override {
        SceneLoader::unload();
        Lifecycle::reset();
        // The list holds bare pointers, so they are deleted by hand, after the scene whose `kills`
        // component points at them.
        for (GameObject* t : templates_) delete t;
        templates_.clear();
        Time::setTimeScale(1);
        Zeb888RoboTransformControler::carshitcount = 0;
    }
    static void frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) Engine::frame(dt);
    }
    // Takes ownership: TearDown deletes each kept pointer, so pass an object once, and never one
    // the world owns.
    GameObject* keep(GameObject* t) {
        templates_.push_back(t);
        return t;
    }
    // A template outside the scene: a root with `parts` children, each a small box.
    static GameObject* wreckTemplate(const std::string& name, int parts) {
        GameObject* root = World::create(name);
        for (int i = 0; i < parts; ++i) {
            GameObject* child = World::create(name + "Part" + std::to_string(i));
            child->setParent(root, false);
            child->setLocalPosition({float(i), 0.5f, 0});
            child->addComponent<Collider>()->setSize({0.5f, 0.5f, 0.5f});
        }
        // release() hands the copy to the caller, who must pass it to keep() or delete it; the
        // original in the world is then destroyed.
        GameObject* copy = Lifecycle::copyTree(root).release();
        World::destroy(root);
        copy->name = name;
        return copy;
    }
    // Counts lines equal to the whole of `line`, not lines that merely contain it.
    static int logCount(const std::string& line) {
        int n = 0;
        for (auto& l : Log::recorded()) n += l == line;
        return n;
    }
    // Roots of the scene whose name starts with `prefix`.
    static std::vector<GameObject*> rootsNamed(const std::string& prefix) {
        // rfind from position 0 can match only at the start, so "Wreck" finds "Wreck(Clone)" but
        // not "CarWreck"; the pointers still belong to the world.
        std::vector<GameObject*> out;
        for (auto& r : World::roots())
            if (r->name.rfind(prefix, 0) == 0) out.push_back(r.get());
        return out;
    }

    GameObject* controls = nullptr;
    RocketColisionChecker* kills = nullptr;
    GameObject* camera = nullptr;
    GameObject* failedPanel = nullptr;
    Zeb666GameDialogs* dialogs = nullptr;

private:
    std::vector<GameObject*> templates_;
};

}  // namespace combattest
