/*
 * Checks which links Links::open() lets through and how they leave the program. Headless, an
 * accepted link ends up in EventJournal and the log, and a refused one leaves a single log line.
 * The last test turns headless off and puts a script named xdg-open first on the PATH to see what
 * the opener receives.
 */
#include "platform/kits/links.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/base/log.h"
#include "platform/core/application.h"
#include "platform/core/event_journal.h"
#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clearRecorded();
        EventJournal::reset();
        Application::setHeadless(true);
    }
    void TearDown() override {
        // The desktop test turns headless off, so it is set again here, even if that test ends
        // early.
        Application::setHeadless(true);
        EventJournal::reset();
    }
};

TEST_F(LinksTest, HttpAndHttpsLinksOpen) {
    // The scheme matches in capitals too, and the link is recorded as given, with no change to its
    // case.
    for (std::string url : {"https://morphbot.example/rate", "http://store.morphbot.example/store/apps/details?id=com.morphbot.game",
                            "HTTPS://MORPHBOT.EXAMPLE/"}) {
        EXPECT_TRUE(Links::open(url)) << url;
        EXPECT_EQ(EventJournal::urlsOpened().back(), url);
        EXPECT_EQ(Log::recorded().back(), "Application.OpenURL " + url);
    }
}

TEST_F(LinksTest, EverythingElseIsRefusedWithALogLine) {
    const std::string refused[] = {
        "",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://morphbot.example/",
        "mailto:studio@morphbot.example",
        "morphbot.example",
        "https://",
        "https:///etc/passwd",
        "https://morphbot.example/a b",
        "https://morphbot.example/\nrm -rf ~",
        "https://morphbot.example/\t",
        " https://morphbot.example/",
        "-https://morphbot.example/",
        "https\n://morphbot.example/",
    };
    for (const std::string& url : refused) {
        Log::clearRecorded();
        EXPECT_FALSE(Links::open(url)) << url;
        ASSERT_EQ(Log::recorded().size(), 1u) << url;
        const std::string& line = Log::recorded()[0];
        // rfind() with position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(line.rfind("Links: refused to open \"", 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line even for " << url;
    }
    EXPECT_TRUE(EventJournal::urlsOpened().empty());
}

// On the desktop the link reaches the opener as one argument, untouched by any shell.
TEST_F(LinksTest, DesktopHandsTheLinkToXdgOpenWithoutAShell) {
    tests::TempFolder dir("links");
    fs::path seen = dir / "seen";
    {
        // The script writes its argument count and first argument to seen.tmp and then renames it,
        // so that seen exists only once it is complete. The block closes the stream before the
        // script is run.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (dir / "seen.tmp").string() << "\"\nmv \""
               << (dir / "seen.tmp").string() << "\" \"" << seen.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);

    Application::setHeadless(false);
    // A shell would act on the $(), semicolon, ampersand and backticks here; the expected count of
    // 1 below shows that the link arrived whole.
    std::string url = "https://morphbot.example/?q=$(touch%20pwned);id&x=`id`";
    EXPECT_TRUE(Links::open(url));
    setenv("PATH", oldPath.c_str(), 1);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(seen) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(tests::readText(seen), "1|" + url);
    EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
}  // namespace mb
