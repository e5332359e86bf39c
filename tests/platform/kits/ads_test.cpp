/*
 * Checks the ads component from its buttons to their effects: RateUs() and MoreApps() read their
 * links from settings/ads.json and open them through the application. No browser is needed, as the
 * tests read the opened addresses from EventJournal and the order of events from the recorded log.
 * Each test works in a temporary content folder; the last one turns to the real content to check
 * the shipped links.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/application.h"
#include "platform/core/event_journal.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/kits/links.h"
#include "platform/kits/tovar_ads.h"
#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

class AdsTest : public ::testing::Test {
protected:
    // Scene, log, journal and content path are shared by the whole program, so each test starts by
    // emptying or replacing them. The old content path is saved before it is overwritten.
    void SetUp() override {
        Lifecycle::reset();
        Log::setEcho(false);
        Log::clearRecorded();
        EventJournal::reset();
        Application::setHeadless(true);
        oldContent = Paths::content();
        fs::create_directories(dir / "settings");
        Paths::setContent(dir);
    }
    // The scene goes first, while the temporary folder is still the content path. The folder
    // itself is a member and outlives this call.
    void TearDown() override {
        Lifecycle::reset();
        Paths::setContent(oldContent);
        EventJournal::reset();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test reads it.
    void writeSettings(const std::string& json) { std::ofstream(dir / "settings" / "ads.json") << json; }
    // The log lines written since the test began, without the ones the scene itself wrote.
    std::vector<std::string> lines() const { return Log::recorded(); }

    tests::TempFolder dir{"ads"};
    fs::path oldContent;
};

TEST_F(AdsTest, InstanceIsTheFirstThatWokeElseTheFirstInTheScene) {
    EXPECT_EQ(TovarAds::instance(), nullptr);
    auto* first = World::create("Ads")->addComponent<TovarAds>();
    auto* second = World::create("MoreAds")->addComponent<TovarAds>();
    EXPECT_EQ(TovarAds::instance(), first);
    World::destroy(first->gameObject());
    // Runs a frame after destroying the first component, and only then expects the second to have
    // taken its place.
    Lifecycle::runFrame(0.02);
    EXPECT_EQ(TovarAds::instance(), second);
}

TEST_F(AdsTest, RateUsOpensThenLogsAndMoreAppsLogsThenOpens) {
    writeSettings(R"({"rateUs": "https://morphbot.example/rate", "moreApps": "https://morphbot.example/games"})");
    auto* ads = World::create("Ads")->addComponent<TovarAds>();
    // Drops what creating the component may have logged, leaving only the lines of the two calls.
    Log::clearRecorded();

    ads->RateUs();
    ads->MoreApps();
    EXPECT_EQ(EventJournal::urlsOpened(),
              (std::vector<std::string>{"https://morphbot.example/rate", "https://morphbot.example/games"}));
    // The two buttons log in opposite order, and comparing the whole list pins both orders.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Application.OpenURL https://morphbot.example/rate", "RateUs", "MoreApps",
                                                 "Application.OpenURL https://morphbot.example/games"}));
}

TEST_F(AdsTest, AFailureIsLoggedAndGoesNoFurther) {
    auto* ads = World::create("Ads")->addComponent<TovarAds>();
    struct {
        const char* settings;  // null: no file at all
        const char* expected;  // part of the error line
    } cases[] = {
        {nullptr, "ads.json: cannot be read"},
        {"{\"rateUs\": ", "ads.json: not a JSON object"},
        {R"({"rateUs": 5})", "/rateUs: expected a string"},
        {R"({"rateUS": "https://morphbot.example/rate"})", "/rateUS: unknown key"},
        {R"({"moreApps": "https://morphbot.example/games"})", "no link set"},
        {R"js({"rateUs": "javascript:alert(1)"})js", "Links: refused to open"},
    };
    // One component serves all cases, so the settings must be read anew on every call and not kept
    // from the first.
    for (auto& c : cases) {
        // Without this the first case would not be sure to run with no file at all.
        fs::remove(dir / "settings" / "ads.json");
        if (c.settings) writeSettings(c.settings);
        Log::clearRecorded();
        ads->RateUs();
        // Exactly one line: a failure must not be followed by the usual RateUs line or by a second
        // complaint.
        ASSERT_EQ(lines().size(), 1u) << c.expected;
        EXPECT_NE(lines()[0].find(c.expected), std::string::npos) << lines()[0];
    }
    // Checked once after the loop, since the journal keeps its entries across the cases.
    EXPECT_TRUE(EventJournal::urlsOpened().empty());
}

TEST_F(AdsTest, ShippedSettingsHoldOpenableLinks) {
    // Four steps up from this source file: kits, platform, tests, then the root that holds
    // content.
    Paths::setContent(fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content");
    AdsSettings settings;
    std::string error;
    ASSERT_TRUE(AdsSettings::load(settings, error)) << error;
    // An empty refusal means the link may be opened; otherwise the text gives the reason, which a
    // failing check prints.
    EXPECT_EQ(Links::refusal(settings.rateUs), "");
    EXPECT_EQ(Links::refusal(settings.moreApps), "");
    // The store link is put together from two settings, so it is the joined address that must
    // pass.
    EXPECT_EQ(Links::refusal(settings.storeHost + "/store/apps/details?id=" + settings.packageId), "");
    EXPECT_FALSE(settings.developerAccount.empty());
}

}  // namespace
}  // namespace mb
