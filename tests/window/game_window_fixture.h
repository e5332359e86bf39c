#pragma once
// The whole game in a real window for one test suite: the window opened, then the engine started
// on the game's content and a data folder of the suite's own, removed at the suite's end. When
// the window or the engine cannot start, every test of the suite is skipped, saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/app/window_loop.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "tests/platform/temp_folder.h"

namespace mb::windowtest {

class GameWindowTest : public ::testing::Test {
protected:
    // For SetUpTestSuite: `what` names the data folder.
    static void startGame(int width, int height, const std::string& what) {
        window_ = new GameWindow;
        std::string error;
        if (!window_->open({width, height, false}, error)) {
            skipReason_ = new std::string(error);
            return;
        }
        data_ = new tests::TempFolder(what);
        EngineOptions options;
        options.content = MB_CONTENT_DIR;
        options.data = data_->path();
        options.headless = false;
        Log::setEcho(false);
        if (!Engine::start(options, error)) skipReason_ = new std::string("the engine did not start: " + error);
    }
    // For TearDownTestSuite: the engine shut down before its window closes.
    static void stopGame() {
        if (window_ && !skipReason_) Engine::shutdown();
        delete window_;
        delete data_;
        delete skipReason_;
        window_ = nullptr, data_ = nullptr, skipReason_ = nullptr;
    }
    void SetUp() override {
        if (skipReason_) GTEST_SKIP() << *skipReason_;
    }

    static const std::filesystem::path& dataDir() { return data_->path(); }

    static inline GameWindow* window_ = nullptr;

private:
    static inline tests::TempFolder* data_ = nullptr;
    static inline std::string* skipReason_ = nullptr;
};

}  // namespace mb::windowtest
