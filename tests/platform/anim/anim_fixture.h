#pragma once
// Shared by the animation, effects, audio and path tests: a clean engine per test (the core
// tests' world fixture), a scratch content folder that a test fills with its own data files,
// and the repository's own content folder for checks of the files we ship.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/console/value_path.h"
#include "platform/core/paths.h"
#include "platform/core/world_fixture.h"
#include "platform/math/random.h"
#include "platform/reflect/asset.h"
#include "tests/platform/temp_folder.h"

namespace mb::animtest {

namespace fs = std::filesystem;

// What the console reads at a path such as ":Animator.state" (a failed read fails the test).
inline Value readAt(const std::string& text) {
    ValuePath path;
    std::string error;
    EXPECT_TRUE(parseValuePath(text, path, error)) << error;
    PathValue out;
    EXPECT_TRUE(readPath(path, {}, out, error)) << text << ": " << error;
    return out.value;
}

inline fs::path repoContent() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

class SceneTest : public coretest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedContent_ = Paths::content();
        fs::create_directories(dir_ / "content");
        Paths::setContent(dir_ / "content");
        Assets::clearAll();
        Random::seed(1);
    }
    void TearDown() override {
        WorldTest::TearDown();
        Paths::setContent(savedContent_);
        Assets::clearAll();
    }
    // Writes content/<relative> in the scratch folder.
    void write(const std::string& relative, const std::string& text) {
        tests::writeText(dir_ / "content" / relative, text);
    }
    // Runs engine frames of `dt` seconds.
    static void run(int frames, double dt) { coretest::WorldTest::frames(frames, dt); }

    tests::TempFolder dir_{"anim"};
    fs::path savedContent_;
};

}  // namespace mb::animtest
