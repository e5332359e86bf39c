/*
 * Tests where a log line ends up: in the in-memory record, in the log file and on standard error,
 * depending on level, verbosity and echo. The file gets a time and level before each message,
 * which messages() strips so that tests can compare plain text. Log's state is shared by the whole
 * process, so the LogTest fixture resets it around each test. The test of lines held before the
 * first file opens runs in a child process.
 */
#include "platform/base/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// The file's lines without their time and level ("2026-12-25 09:30:12.345 info    "); a line
// without them (from an older game) as it is.
std::vector<std::string> messages(const fs::path& file) {
    // The trailing " *" takes up the padding after the level, which differs in width: "info" is
    // followed by four spaces, "warning" by one. Leading spaces of the message itself would be
    // lost too.
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (error|warning|info|debug) *)");
    std::vector<std::string> out;
    std::istringstream in(tests::readText(file));
    for (std::string line; std::getline(in, line);) out.push_back(std::regex_replace(line, stamp, ""));
    return out;
}

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clearRecorded();
    }
    // Runs before dir_ is destroyed, so the log no longer holds a file open in that folder.
    void TearDown() override {
        Log::closeFile();
        Log::setLevel(LogLevel::Info);
        Log::setVerbose(false);
    }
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
    // The block above has already closed its stream, so the old line is on disk and must survive
    // the opening.
    Log::openFile(file);
    log("one");
    // Readable before closing: a crash right after a line must not lose it.
    EXPECT_EQ(messages(file), (std::vector<std::string>{"from the last run", "one"}));
    log("two");
    Log::closeFile();
    log("not in the file");
    EXPECT_EQ(messages(file), (std::vector<std::string>{"from the last run", "one", "two"}));
}

TEST_F(LogTest, OpeningAMissingFileCreatesItAndEachLineTellsItsTimeAndLevel) {
    fs::path file = dir_ / "new.log";
    Log::openFile(file);
    log("hello");
    log(LogLevel::Warning, "careful");
    std::string text = tests::readText(file);
    // regex_match has to cover the whole text, so a third line or a missing newline would fail
    // too.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} info    hello\n)"
                                                  R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} warning careful\n)")))
        << text;
    EXPECT_EQ(Log::recorded(), (std::vector<std::string>{"hello", "careful"})) << "the record has the message alone";
}

// Only the process's first file gets the lines held before it, so this runs in a fresh one.
TEST_F(LogTest, LinesWrittenBeforeTheFirstFileOpensReachIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs::path file = dir_ / "first.log";
    // The child's file must hold exactly two lines: the warning logged before opening and the line
    // after it. The debug line is under the default level, and "after closing" must not be held
    // for the second opening. In the pattern, 12 characters stand for a time such as 09:30:12.345.
    EXPECT_EXIT(
        {
            Log::setEcho(false);
            log(LogLevel::Debug, "below the level, dropped");
            log(LogLevel::Warning, "before the file");
            Log::openFile(file);
            log("after it");
            Log::closeFile();
            log("after closing");
            Log::openFile(file);
            std::string text = tests::readText(file);
            bool stamped = std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d [\d:.]{12} warning before the file\n)"
                                                             R"(\d{4}-\d\d-\d\d [\d:.]{12} info    after it\n)"));
            std::exit(stamped ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << tests::readText(file);
}

TEST_F(LogTest, LinesBelowTheLevelGoNowhere) {
    fs::path file = dir_ / "levels.log";
    Log::openFile(file);
    struct Case {
        LogLevel level;
        std::vector<std::string> kept;
    };
    for (const Case& c : {Case{LogLevel::Error, {"e"}}, Case{LogLevel::Warning, {"e", "w"}},
                          Case{LogLevel::Info, {"e", "w", "i"}}, Case{LogLevel::Debug, {"e", "w", "i", "d"}}}) {
        SCOPED_TRACE(Log::nameOf(c.level));
        Log::setLevel(c.level);
        Log::clearRecorded();
        // Empties the file while the log has it open. The comparison below then works only if the
        // log writes at the file's current end; writing at its old position would leave a gap in
        // front.
        fs::resize_file(file, 0);
        log(LogLevel::Error, "e");
        log(LogLevel::Warning, "w");
        log("i");
        log(LogLevel::Debug, "d");
        EXPECT_EQ(Log::recorded(), c.kept);
        EXPECT_EQ(messages(file), c.kept);
    }
    EXPECT_EQ(Log::levelNamed("debug"), LogLevel::Debug);
    EXPECT_EQ(Log::levelNamed("loud"), std::nullopt);
}

TEST_F(LogTest, QuietLinesStayOffStandardErrorUnlessVerbose) {
    fs::path file = dir_ / "quiet.log";
    Log::openFile(file);
    Log::setEcho(true);
    testing::internal::CaptureStderr();
    logQuietly("Analytics: one");
    log("loud");
    Log::setVerbose(true);
    logQuietly("Analytics: two");
    // Switched off before the captured text is read, so that only the three lines above can appear
    // in it. Verbosity affects the echo alone: file and record hold the quiet lines either way.
    Log::setEcho(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\nAnalytics: two\n");
    EXPECT_EQ(messages(file), (std::vector<std::string>{"Analytics: one", "loud", "Analytics: two"}));
    EXPECT_EQ(Log::recorded(), messages(file));
}

TEST_F(LogTest, TheFileIsRotatedAtItsLimitKeepingThreeOldOnes) {
    fs::path file = dir_ / "game.log";
    // Set-aside files are numbered by age, with 1 the newest.
    auto old = [&](int n) { return fs::path(file.string() + "." + std::to_string(n)); };
    // Full from the last run: set aside as it is opened.
    { std::ofstream(file) << std::string(Log::kRotateAt, 'x') << "\n"; }
    Log::openFile(file);
    log("first of this run");
    EXPECT_EQ(messages(file), (std::vector<std::string>{"first of this run"}));
    // The extra byte is the newline, so the full file was moved aside whole.
    EXPECT_EQ(fs::file_size(old(1)), Log::kRotateAt + 1);

    // Written past the limit three times: the last run's file has gone, this run's first lines
    // are the oldest kept.
    const std::string line(999, 'y');
    for (int rotations = 0; rotations < 3;) {
        uintmax_t before = fs::file_size(file);
        log(line);
        // A write normally makes the file grow, so a smaller size afterwards means it was rotated,
        // and the comparison adds 1.
        rotations += fs::file_size(file) < before;
    }
    // Four files have been set aside by now, one at opening and three in the loop. The last run's
    // was the oldest and has been dropped, leaving this run's first file as number 3.
    EXPECT_FALSE(fs::exists(old(4)));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(fs::exists(old(n)));
        // A file may pass the limit by the line that fills it. With its 32-character stamp and
        // newline that is 1032 bytes, within the 1998 allowed here.
        EXPECT_LE(fs::file_size(old(n)), Log::kRotateAt + 2 * line.size());
        EXPECT_GE(fs::file_size(old(n)), Log::kRotateAt);
        EXPECT_NE(messages(old(n)).front(), std::string(Log::kRotateAt, 'x'));
    }
    EXPECT_EQ(messages(old(3)).front(), "first of this run");
    EXPECT_LT(fs::file_size(file), Log::kRotateAt);
}

TEST_F(LogTest, AnUnopenableFileIsReportedAndLoggingGoesOn) {
    // The parent folders do not exist, so opening fails. The failure shows up as one recorded line
    // naming the path, and later lines are still recorded.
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
    // The echo carries the message alone, without the time and level the file gets.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "echoed\n");
}

}  // namespace
}  // namespace mb
