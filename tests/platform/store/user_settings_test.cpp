/*
 * Checks how window and volume settings pass through their JSON file. What a save writes must load
 * back equal, and a missing or partial file must fill the gaps with defaults. The tests save
 * settings or write raw JSON into a temporary folder of their own, then load the same path and
 * compare fields and error text; the last one only saves. A rejected file must leave the defaults
 * behind and report where reading failed.
 */
#include "platform/store/user_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

class UserSettingsTest : public testing::Test {
protected:
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // load reads it; opening it drops whatever the file held.
    void write(const std::string& text) { std::ofstream(file_) << text; }
    tests::TempFolder dir_{"user_settings"};
    // Built from dir_, so it must stay declared after it: members are initialised in declaration
    // order.
    fs::path file_ = UserSettings::file(dir_);
};

TEST_F(UserSettingsTest, WhatIsSavedComesBackAndAFirstRunHasTheDefaults) {
    UserSettings s;
    std::string error;
    ASSERT_TRUE(UserSettings::load(file_, s, error)) << "no file yet: " << error;
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    EXPECT_FALSE(s.x.has_value());
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.volume, 1);

    UserSettings placed;
    placed.width = 800, placed.height = 450, placed.x = -20, placed.y = 40;
    placed.fullscreen = true, placed.volume = 0.25;
    ASSERT_TRUE(placed.save(file_, error)) << error;
    // A finished save must not leave its ".tmp" neighbour behind.
    EXPECT_FALSE(fs::exists(fs::path(file_.string() + ".tmp")));
    ASSERT_TRUE(UserSettings::load(file_, s, error)) << error;
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 450);
    EXPECT_EQ(s.x, -20);
    EXPECT_EQ(s.y, 40);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.volume, 0.25);

    // Centred is kept as no place at all; a part of a file leaves the rest at the defaults.
    write(R"({"window": {"width": 640}})");
    // s still holds 800 by 450 at -20, 40 from the load above, so the 720 and the empty x below
    // show that load resets what the file does not mention.
    ASSERT_TRUE(UserSettings::load(file_, s, error)) << error;
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 720);
    EXPECT_FALSE(s.x.has_value());
    EXPECT_EQ(s.volume, 1);
}

TEST_F(UserSettingsTest, ABadFileGivesTheDefaultsAndSaysWhereAndWhat) {
    struct Case {
        const char* text;
        const char* error;  // after "FILE: "
    } cases[] = {
        {"{\"window\": ", "line 1, column 12: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"[1280, 720]", "/: expected an object, found array"},
        {R"({"window": 3})", "/window: expected an object, found number"},
        {R"({"window": {"width": "wide"}})", "/window/width: expected a whole number from 1 to 16384, found \"wide\""},
        {R"({"window": {"width": 1280, "height": 0}})", "/window/height: expected a whole number from 1 to 16384, found 0"},
        {R"({"window": {"width": 1.5}})", "/window/width: expected a whole number from 1 to 16384, found 1.5"},
        {R"({"window": {"x": 10}})", "/window: x and y go together"},
        {R"({"window": {"x": 10, "y": 1e9}})", "/window/y: expected a whole number from -100000 to 100000, found 1000000000.0"},
        {R"({"window": {"fullscreen": 1}})", "/window/fullscreen: expected true or false, found 1"},
        {R"({"volume": 2})", "/volume: expected a number from 0 to 1, found 2"},
    };
    for (const Case& c : cases) {
        write(c.text);
        UserSettings s;
        // Differs from the default on purpose: finding 1280 afterwards proves that a failed load
        // resets s instead of leaving it untouched.
        s.width = 3;
        std::string error;
        EXPECT_FALSE(UserSettings::load(file_, s, error)) << c.text;
        EXPECT_EQ(error, file_.string() + ": " + c.error) << c.text;
        EXPECT_EQ(s.width, 1280) << "the defaults, not half of the file: " << c.text;
        EXPECT_FALSE(s.x.has_value()) << c.text;
    }
}

TEST_F(UserSettingsTest, ASaveThatCannotBeWrittenSaysSo) {
    // Its folder is a file: it cannot be made (a missing folder would be).
    { std::ofstream(dir_ / "a-file") << "x"; }
    std::string error;
    EXPECT_FALSE(UserSettings{}.save(dir_ / "a-file" / "user-settings.json", error));
    EXPECT_NE(error.find("a-file"), std::string::npos) << error;
}

}  // namespace
}  // namespace mb
