#include <gtest/gtest.h>

#include "platform/core/paths.h"
#include "platform/render/font.h"
#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

// An installed game (and the browser build) carries its fonts in the content under the
// system's names; a build folder has none there and uses the system's.
TEST(FontFile, TheContentsOwnCopyComesFirstAndTheSystemsOtherwise) {
    tests::TempFolder content{"font_file"};
    const std::filesystem::path before = Paths::content();
    Paths::setContent(content);
    EXPECT_EQ(Font::fileOf(FontStyle::Bold), Font::kBoldPath);
    std::filesystem::create_directories(content / "fonts");
    std::filesystem::copy_file(Font::kBoldPath, content / "fonts" / "DejaVuSans-Bold.ttf");
    EXPECT_EQ(Font::fileOf(FontStyle::Bold), content / "fonts" / "DejaVuSans-Bold.ttf");
    EXPECT_EQ(Font::fileOf(FontStyle::Normal), Font::kRegularPath);
    Font font;
    std::string error;
    EXPECT_TRUE(font.load(Font::fileOf(FontStyle::Bold), error, 12)) << error;
    Paths::setContent(before);
}

}  // namespace
}  // namespace mb
