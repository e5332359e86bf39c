/*
 * Checks that readWholeFile fills a string or a byte vector with exactly what the file holds, and
 * that a failed read returns false with a reason.
 */
#include "platform/base/whole_file.h"

#include <gtest/gtest.h>

#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

TEST(WholeFile, ReadsEveryByteWhateverTheFileSaysOfItsSize) {
    tests::TempFolder dir{"whole_file"};
    std::string binary;
    // 7 shares no factor with 256, so each run of 256 bytes holds every byte value once.
    for (int i = 0; i < 300000; ++i) binary += char(i * 7 % 256);  // NULs included, past one read
    struct Case {
        const char* name;
        std::string text;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"short", "{\"a\": 1}\n"}, Case{"binary", binary}}) {
        SCOPED_TRACE(c.name);
        tests::writeText(dir / c.name, c.text);
        // Both buffers start with old content, so a read that appended to it would fail the
        // comparison, even for the empty file.
        std::string text = "left over";
        ASSERT_TRUE(readWholeFile(dir / c.name, text));
        EXPECT_EQ(text, c.text);
        std::vector<unsigned char> bytes{1, 2, 3};
        ASSERT_TRUE(readWholeFile(dir / c.name, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    }
    // A file that says it is empty yet has lines, as /proc's do.
    std::string status;
    ASSERT_TRUE(readWholeFile("/proc/self/status", status));
    EXPECT_NE(status.find("Name:"), std::string::npos) << status;
}

TEST(WholeFile, AMissingFileOrAFolderIsAFailureWithAReason) {
    tests::TempFolder dir{"whole_file"};
    // On Linux a folder can be opened for reading and fails only at the read itself, a later point
    // than a missing name.
    for (const std::filesystem::path& file : {dir / "missing.json", dir.path()}) {
        SCOPED_TRACE(file);
        std::string text, why;
        EXPECT_FALSE(readWholeFile(file, text, &why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
}  // namespace mb
