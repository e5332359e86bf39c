/*
 * Sends events through Analytics::logEvent() and checks its two outputs: a JSON line in the event
 * log, read back by logLines(), and the name that EventJournal keeps. The fixture points the data
 * folder at a temporary one and resets the journal around each test, since both are process-wide.
 * The failure cases check that an event that could not be sent leaves no record in the journal.
 */
#include "platform/kits/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/event_journal.h"
#include "platform/core/paths.h"
#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// 2025-01-31T17:04:05.123Z
bool isIsoUtc(const std::string& t) {
    // Each d stands for one digit and the other characters must match as they are. Only the shape
    // is checked, so month 99 would pass. The cast to unsigned char matters because isdigit() is
    // undefined for most negative values.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != shape.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return false;
    return true;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::setData(dir);
        EventJournal::reset();
    }
    void TearDown() override { EventJournal::reset(); }
    std::vector<nlohmann::json> logLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(Analytics::eventLog());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    tests::TempFolder dir{"analytics"};
};

TEST_F(AnalyticsTest, EventsGoToTheLogAndTheRecorderUnchanged) {
    Analytics::logEvent("level_started_Play _MainMenu");
    Analytics::logEvent("level_completed_The_City_1_3");
    EXPECT_EQ(Analytics::eventLog(), dir / "events.jsonl");

    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "level_started_Play _MainMenu");
    EXPECT_EQ(lines[1]["event"], "level_completed_The_City_1_3");
    EXPECT_TRUE(isIsoUtc(lines[0]["time"].get<std::string>())) << lines[0]["time"];
    EXPECT_EQ(EventJournal::eventsSent(),
              (std::vector<std::string>{"level_started_Play _MainMenu", "level_completed_The_City_1_3"}));
}

TEST_F(AnalyticsTest, AFailingServiceThrowsAndRecordsNothing) {
    EventJournal::setAnalyticsFailure("no network");
    try {
        Analytics::logEvent("level_started_GamePlay_Pause_3");
        FAIL() << "the send should have failed";
    } catch (const AnalyticsError& e) {
        EXPECT_STREQ(e.what(), "no network");
    }
    EXPECT_TRUE(EventJournal::eventsSent().empty());
    EXPECT_FALSE(fs::exists(Analytics::eventLog()));

    EventJournal::setAnalyticsFailure("");
    Analytics::logEvent("level_started_GamePlay_Pause_3");
    EXPECT_EQ(EventJournal::eventsSent().size(), 1u);
}

TEST_F(AnalyticsTest, AnUnwritableLogFailsTheSend) {
    fs::create_directory(Analytics::eventLog());  // not a file: no one can append to it
    EXPECT_THROW(Analytics::logEvent("level_started_Select_Back"), AnalyticsError);
    EXPECT_TRUE(EventJournal::eventsSent().empty());
}

TEST_F(AnalyticsTest, NamesThatAreNotUtf8StillMakeValidLines) {
    // The byte 0xFF occurs nowhere in UTF-8, and json::parse() in logLines() throws on invalid
    // UTF-8, so a raw copy of the name in the log would fail here before the size check.
    Analytics::logEvent(std::string("level_started_\xff_3"));
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(EventJournal::eventsSent().size(), 1u);
}

}  // namespace
}  // namespace mb
