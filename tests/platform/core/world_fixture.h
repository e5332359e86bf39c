#pragma once
// Shared by the engine-core tests: a clean engine per test, frames of a chosen length, and a
// journal that test components write their callbacks into.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/time/clock.h"

namespace mb::coretest {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Index of the first journal line equal to `line`, or -1.
inline int journalIndex(const std::string& line) {
    auto& j = journal();
    auto it = std::find(j.begin(), j.end(), line);
    return it == j.end() ? -1 : int(it - j.begin());
}

inline int journalCount(const std::string& line) {
    auto& j = journal();
    return int(std::count(j.begin(), j.end(), line));
}

inline bool logContains(const std::string& part) {
    for (auto& line : Log::recorded())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        SceneLoader::unload();
        Lifecycle::reset();
        Log::clearRecorded();
        journal().clear();
    }
    void TearDown() override {
        SceneLoader::unload();
        Lifecycle::reset();
        journal().clear();
    }
    // Engine frames, as the game runs them.
    static void frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) Engine::frame(dt);
    }
};

}  // namespace mb::coretest
