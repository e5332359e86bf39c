// The main menu's two store links, built from the ads settings: the host as set, the query
// value escaped so that a setting cannot add parameters, nothing at all from a broken file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/zeb666_main_menu_ruk.h"
#include "platform/base/log.h"
#include "platform/core/paths.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace mb;

class StoreLinks : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Paths::content();
        std::filesystem::create_directories(dir_ / "settings");
        Paths::setContent(dir_);
        Log::setEcho(false);
        Log::clearRecorded();
    }
    void TearDown() override { Paths::setContent(saved_); }
    void settings(const std::string& json) { std::ofstream(dir_ / "settings" / "ads.json") << json; }
    tests::TempFolder dir_{"store_links"};
    std::filesystem::path saved_;
};

TEST_F(StoreLinks, HostPathAndEscapedId) {
    struct Case {
        const char* host;
        const char* account;
        const char* package;
        const char* developer;
        const char* game;
    } cases[] = {
        {"https://store.example", "Studio+One", "com.example.game",
         "https://store.example/store/apps/developer?id=Studio+One",
         "https://store.example/store/apps/details?id=com.example.game"},
        // A trailing slash on the host is not doubled; & = # and blanks in an id are escaped.
        {"https://store.example/", "A B&x=1#top", "com.example/../x",
         "https://store.example/store/apps/developer?id=A%20B%26x%3D1%23top",
         "https://store.example/store/apps/details?id=com.example%2F..%2Fx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        settings(std::string("{\"storeHost\": \"") + c.host + "\", \"developerAccount\": \"" + c.account +
                 "\", \"packageId\": \"" + c.package + "\"}");
        EXPECT_EQ(Zeb666_MainMenu_Ruk::developerPage(), c.developer);
        EXPECT_EQ(Zeb666_MainMenu_Ruk::gamePage(), c.game);
    }
}

TEST_F(StoreLinks, ABrokenSettingsFileGivesNoLinkAndSaysWhy) {
    settings("{\"storeHost\": 5}");
    EXPECT_EQ(Zeb666_MainMenu_Ruk::gamePage(), "");
    ASSERT_FALSE(Log::recorded().empty());
    EXPECT_NE(Log::recorded().back().find("ads.json"), std::string::npos) << Log::recorded().back();
    std::filesystem::remove(dir_ / "settings" / "ads.json");
    EXPECT_EQ(Zeb666_MainMenu_Ruk::developerPage(), "");
}

}  // namespace
