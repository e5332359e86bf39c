#include "platform/base/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clearRecorded();
    }
    void TearDown() override { Log::closeFile(); }
    tests::TempFolder dir_{"log"};
};

TEST_F(LogTest, RecordsLinesUntilCleared) {
    log("first");
    log(std::string("second"));
    EXPECT_EQ(Log::recorded(), (std::vector<std::string>{"first", "second"}));
    Log::clearRecorded();
    EXPECT_TRUE(Log::recorded().empty());
    log("third");
    EXPECT_EQ(Log::recorded(), (std::vector<std::string>{"third"}));
}

TEST_F(LogTest, FileIsAppendedToAndCompleteAfterEachLine) {
    fs::path file = dir_ / "game.log";
    { std::ofstream(file) << "from the last run\n"; }
    Log::openFile(file);
    log("one");
    // Readable before closing: a crash right after a line must not lose it.
    EXPECT_EQ(tests::readText(file), "from the last run\none\n");
    log("two");
    Log::closeFile();
    log("not in the file");
    EXPECT_EQ(tests::readText(file), "from the last run\none\ntwo\n");
}

TEST_F(LogTest, OpeningAMissingFileCreatesIt) {
    fs::path file = dir_ / "new.log";
    Log::openFile(file);
    log("hello");
    EXPECT_EQ(tests::readText(file), "hello\n");
}

TEST_F(LogTest, AnUnopenableFileIsReportedAndLoggingGoesOn) {
    Log::openFile(dir_ / "no" / "such" / "folder" / "game.log");
    ASSERT_EQ(Log::recorded().size(), 1u);
    EXPECT_NE(Log::recorded()[0].find("no/such/folder/game.log"), std::string::npos) << Log::recorded()[0];
    log("still here");
    EXPECT_EQ(Log::recorded().back(), "still here");
}

TEST_F(LogTest, EchoToStandardErrorCanBeSwitched) {
    Log::setEcho(true);
    testing::internal::CaptureStderr();
    log("echoed");
    Log::setEcho(false);
    log("silent");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "echoed\n");
}

}  // namespace
}  // namespace mb
