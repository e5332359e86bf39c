/*
 * Gives each UI test a fresh canvas, a way to put elements on it and a way to advance frames.
 * SetUp clears the shared lifecycle, log, journal and pointer state before building the canvas,
 * and TearDown stops moves before the objects go.
 */
#pragma once
// A canvas to put elements on, for the user-interface tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/core/event_journal.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween.h"

namespace mb::ui::testing {

// A derived fixture that overrides SetUp or TearDown has to call these as well.
class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        Lifecycle::reset();
        Log::setEcho(false);
        Log::clearRecorded();
        EventJournal::reset();
        PointerInput::reset();
        canvasObject = World::create("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
        canvasObject->addComponent<RectTransform>();
    }
    void TearDown() override {
        Tween::stopAll();
        Lifecycle::reset();
    }

    // An element under `parent` (the canvas by default) at `position` from the parent's centre.
    RectTransform* element(const std::string& name, Vec2 size = {100, 100}, Vec3 position = {},
                           GameObject* parent = nullptr) {
        // The lifecycle takes ownership, so the returned pointer lasts only as long as the object.
        GameObject* o = Lifecycle::adopt(std::make_unique<GameObject>(name), parent ? parent : canvasObject);
        auto* rect = o->addComponent<RectTransform>();
        rect->sizeDelta = size;
        rect->anchoredPosition = position;
        return rect;
    }

    // At the default step, 30 frames make half a second.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) Lifecycle::runFrame(dt);
    }

    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace mb::ui::testing
