#include "platform/store/settings_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "platform/base/log.h"
#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using tests::readText;
using tests::writeText;

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clearRecorded();
    }
    void TearDown() override { Prefs::close(); }
    tests::TempFolder dir_{"prefs"};
    fs::path file_ = dir_ / "settings.json";
};

TEST_F(SettingsStoreTest, ValuesSurviveAReopen) {
    Prefs::open(dir_);
    EXPECT_EQ(Prefs::file(), file_);
    Prefs::setInt("Tank1", 4);
    Prefs::setInt("LevelOpen", 2);
    Prefs::setInt("lowest", INT32_MIN);
    Prefs::setInt("highest", INT32_MAX);
    Prefs::setInt("Tank1", 5);
    Prefs::setInt("gone", 1);
    Prefs::deleteKey("gone");

    Prefs::open(dir_);
    const std::map<std::string, int32_t> expected = {
        {"Tank1", 5}, {"LevelOpen", 2}, {"lowest", INT32_MIN}, {"highest", INT32_MAX}};
    EXPECT_EQ(Prefs::all(), expected);
    EXPECT_FALSE(Prefs::hasKey("gone"));
    // The file is plain JSON that a person can read and fix.
    EXPECT_EQ(nlohmann::json::parse(readText(file_)), nlohmann::json(expected));
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
    EXPECT_TRUE(Log::recorded().empty());
}

TEST_F(SettingsStoreTest, MissingKeysReadAsTheCallersDefault) {
    Prefs::open(dir_);
    EXPECT_EQ(Prefs::getInt("Tank2"), 0);
    EXPECT_EQ(Prefs::getInt("Tank2", 7), 7);
    EXPECT_FALSE(Prefs::hasKey("Tank2"));
    Prefs::setInt("Tank2", 0);
    EXPECT_TRUE(Prefs::hasKey("Tank2"));
    EXPECT_EQ(Prefs::getInt("Tank2", 7), 0);
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheFileToo) {
    Prefs::open(dir_);
    Prefs::setInt("a", 1);
    Prefs::setInt("b", 2);
    Prefs::deleteAll();
    EXPECT_TRUE(Prefs::all().empty());
    Prefs::open(dir_);
    EXPECT_TRUE(Prefs::all().empty());
}

TEST_F(SettingsStoreTest, AFreshFolderIsCreatedOnTheFirstWrite) {
    fs::path fresh = dir_ / "not" / "yet";
    Prefs::open(fresh);
    EXPECT_TRUE(Prefs::all().empty());
    EXPECT_FALSE(fs::exists(fresh));
    Prefs::setInt("Robot", 1);
    Prefs::open(fresh);
    EXPECT_EQ(Prefs::getInt("Robot"), 1);
    EXPECT_TRUE(Log::recorded().empty());
}

TEST_F(SettingsStoreTest, WithoutOpenTheStoreStaysInMemory) {
    Prefs::close();
    Prefs::setInt("Player", 3);
    EXPECT_EQ(Prefs::getInt("Player"), 3);
    EXPECT_TRUE(Prefs::file().empty());
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SettingsStoreTest, AFailedWriteIsLoggedOnceAndTheValueKept) {
    // A regular file where the data folder should be: no write can succeed.
    writeText(dir_ / "blocked", "");
    Prefs::open(dir_ / "blocked");
    Prefs::setInt("a", 1);
    Prefs::setInt("a", 2);
    Prefs::setInt("b", 3);
    ASSERT_EQ(Log::recorded().size(), 1u);
    EXPECT_NE(Log::recorded()[0].find("settings: cannot create"), std::string::npos) << Log::recorded()[0];
    EXPECT_EQ(Prefs::getInt("a"), 2);
}

// A small disk of its own (a tmpfs), to fill up or make read-only. Mounting needs root (CI
// runs as root); elsewhere the tests say why they skip.
class SmallDisk : public SettingsStoreTest {
protected:
    void SetUp() override {
        SettingsStoreTest::SetUp();
        disk_ = dir_ / "disk";
        fs::create_directory(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs to fill (" << std::strerror(errno)
                         << "): the full-disk case needs root";
        mounted_ = true;
    }
    void TearDown() override {
        Prefs::close();
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
        SettingsStoreTest::TearDown();
    }
    // Writes a filler file until the disk refuses more.
    void fill() {
        std::vector<char> block(4096, 'x');
        int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        while (::write(fd, block.data(), block.size()) > 0) {}
        ASSERT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    fs::path disk_;
    bool mounted_ = false;
};

// With the disk full or read-only the store keeps working in memory, says so once, leaves the
// last complete file in place, and saves everything once it can again.
TEST_F(SmallDisk, AFullOrReadOnlyDiskKeepsTheValuesAndTheLastCompleteFile) {
    struct Fault {
        const char* name;
        const char* problem;
    };
    for (Fault fault : {Fault{"full", "no space left"}, Fault{"read-only", "the disk is read-only"}}) {
        SCOPED_TRACE(fault.name);
        fs::remove_all(disk_ / "data");
        Log::clearRecorded();
        fs::path data = disk_ / "data";
        Prefs::open(data);
        Prefs::setInt("LevelOpen", 3);
        Prefs::setInt("Tank1", 1);
        const std::string before = readText(data / "settings.json");
        int failuresBefore = Prefs::saveFailures();

        if (std::string(fault.name) == "full")
            fill();
        else
            ASSERT_EQ(::mount(nullptr, disk_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
        // Far more than the disk had room for, key by key.
        for (int i = 0; i < 3000; ++i) Prefs::setInt("progress" + std::to_string(i), i);
        Prefs::setInt("LevelOpen", 7);

        EXPECT_EQ(Prefs::getInt("LevelOpen"), 7);
        EXPECT_EQ(Prefs::getInt("progress2999"), 2999);
        EXPECT_EQ(Prefs::saveProblem(), fault.problem);
        EXPECT_EQ(Prefs::savingNotice(), std::string("Progress can't be saved: ") + fault.problem);
        EXPECT_EQ(Prefs::saveFailures(), failuresBefore + 1);
        ASSERT_EQ(Log::recorded().size(), 1u);
        EXPECT_NE(Log::recorded()[0].find("the values stay in memory"), std::string::npos) << Log::recorded()[0];
        // The file is still the last complete write, and nothing half written lies beside it.
        EXPECT_EQ(readText(data / "settings.json"), before);
        EXPECT_FALSE(fs::exists(data / "settings.json.tmp"));

        // Room again: the end of the game writes everything.
        if (std::string(fault.name) == "full")
            fs::remove(disk_ / "filler");
        else
            ASSERT_EQ(::mount(nullptr, disk_.c_str(), nullptr, MS_REMOUNT, "size=1m"), 0);
        Prefs::flush();
        EXPECT_EQ(Prefs::saveProblem(), "");
        EXPECT_EQ(Prefs::savingNotice(), "");
        ASSERT_EQ(Log::recorded().size(), 2u);
        EXPECT_NE(Log::recorded()[1].find("saved again"), std::string::npos) << Log::recorded()[1];
        Prefs::open(data);
        EXPECT_EQ(Prefs::all().size(), 3002u);
        EXPECT_EQ(Prefs::getInt("LevelOpen"), 7);
        EXPECT_EQ(Prefs::getInt("progress1234"), 1234);
    }
}

struct CorruptCase {
    const char* name;
    const char* content;
    const char* problem;  // part of the logged reason
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptSettings : public SettingsStoreTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettings, AreKeptAsideAndTheGameStartsWithDefaults) {
    const CorruptCase& c = GetParam();
    writeText(file_, c.content);
    Prefs::open(dir_);

    EXPECT_TRUE(Prefs::all().empty());
    ASSERT_EQ(Log::recorded().size(), 1u);
    const std::string& line = Log::recorded()[0];
    EXPECT_EQ(line.rfind("settings: " + file_.string() + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    EXPECT_NE(line.find("; kept aside as settings.json.corrupt-"), std::string::npos) << line;
    EXPECT_NE(line.find(", starting with defaults"), std::string::npos) << line;

    // The bad file is kept, untouched, for whoever wants to see what went wrong.
    auto aside = filesStartingWith(dir_, "settings.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(line.find(aside[0].filename().string()), std::string::npos) << line;
    EXPECT_EQ(readText(aside[0]), c.content);
    EXPECT_FALSE(fs::exists(file_));

    // And the store works normally afterwards.
    Prefs::setInt("Tank1", 2);
    Prefs::open(dir_);
    EXPECT_EQ(Prefs::getInt("Tank1"), 2);
    EXPECT_EQ(Log::recorded().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CorruptSettings,
    testing::Values(
        CorruptCase{"SyntaxError", "{\"Tank1\": 3,, }", "line 1, column 13: syntax error"},
        CorruptCase{"Truncated", "{\"Tank1\": 3", "unexpected end of input"},
        CorruptCase{"Empty", "", "unexpected end of input"},
        CorruptCase{"NotAnObject", "[1, 2, 3]", "expected an object"},
        CorruptCase{"TextValue", "{\"Tank1\": \"three\"}", "key \"Tank1\": expected an integer, found string"},
        CorruptCase{"FloatValue", "{\"Tank1\": 1.5}", "key \"Tank1\": expected an integer, found number"},
        CorruptCase{"NestedValue", "{\"Tank1\": {\"x\": 1}}", "expected an integer, found object"},
        CorruptCase{"AboveInt32", "{\"a\": 1, \"big\": 2147483648}", "key \"big\": 2147483648 does not fit in 32 bits"},
        CorruptCase{"BelowInt32", "{\"small\": -2147483649}", "key \"small\": -2147483649 does not fit in 32 bits"},
        CorruptCase{"HugeUnsigned", "{\"u\": 18446744073709551615}", "does not fit in 32 bits"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(SettingsStoreTest, AnUnreadableFileIsKeptAsideToo) {
    fs::create_directory(file_);  // reading a folder fails even for root
    Prefs::open(dir_);
    ASSERT_EQ(Log::recorded().size(), 1u);
    EXPECT_NE(Log::recorded()[0].find("cannot be read"), std::string::npos) << Log::recorded()[0];
    EXPECT_EQ(filesStartingWith(dir_, "settings.json.corrupt-").size(), 1u);
    Prefs::setInt("a", 1);
    Prefs::open(dir_);
    EXPECT_EQ(Prefs::getInt("a"), 1);
}

TEST_F(SettingsStoreTest, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
    writeText(file_, "first bad");
    Prefs::open(dir_);
    writeText(file_, "second bad");
    Prefs::open(dir_);
    auto aside = filesStartingWith(dir_, "settings.json.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    std::multiset<std::string> contents{readText(aside[0]), readText(aside[1])};
    EXPECT_EQ(contents, (std::multiset<std::string>{"first bad", "second bad"}));
}

// A writer killed at any moment leaves the old file or the new one, never a torn one, and
// never loses a write that had returned. The child counts up in two keys, one write each,
// and reports every counter it finished through a pipe; the parent kills it at a random
// moment, then checks what a restarted game would read.
TEST_F(SettingsStoreTest, AKilledWriterLeavesTheLastOrTheNextState) {
    Prefs::open(dir_);
    // Bulk, so that a file written in place would be caught half written.
    for (int i = 0; i < 200; ++i) Prefs::setInt("filler" + std::to_string(i), i * 1000);
    const size_t keyCount = 202;

    std::random_device device;
    unsigned seed = device();
    SCOPED_TRACE(testing::Message() << "delay seed " << seed);
    std::mt19937 rng(seed);

    int32_t lastReported = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Prefs::open(dir_);
            int32_t counter = Prefs::getInt("counter");
            for (;;) {
                ++counter;
                Prefs::setInt("counter", counter);
                Prefs::setInt("check", counter);
                if (write(fds[1], &counter, sizeof counter) != sizeof counter) _exit(1);
            }
        }
        close(fds[1]);
        // Let the child get into its loop, then strike somewhere inside a write.
        int32_t reported = 0;
        ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited on its own with " << status;
        for (int32_t value; read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);) reported = value;
        close(fds[0]);

        Log::clearRecorded();
        Prefs::open(dir_);
        ASSERT_TRUE(Log::recorded().empty()) << Log::recorded()[0];
        int32_t counter = Prefs::getInt("counter");
        int32_t check = Prefs::getInt("check");
        // The counter write after the last report may or may not have landed.
        EXPECT_GE(counter, reported);
        EXPECT_LE(counter, reported + 1);
        EXPECT_TRUE(check == counter || check == counter - 1) << check << " with counter " << counter;
        EXPECT_GT(reported, lastReported);
        EXPECT_EQ(Prefs::all().size(), keyCount);
        EXPECT_EQ(Prefs::getInt("filler199"), 199000);
        lastReported = reported;
    }
    EXPECT_TRUE(filesStartingWith(dir_, "settings.json.corrupt-").empty());
}

}  // namespace
}  // namespace mb
