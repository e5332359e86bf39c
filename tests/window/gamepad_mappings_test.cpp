// A gamecontrollerdb.txt in the data folder maps pads SDL does not know, from the first poll on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/log.h"
#include "platform/core/paths.h"
#include "platform/input/input_state.h"
#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

TEST(GamepadMappings, TheDataFoldersDatabaseIsReadWhenThePadsStart) {
    tests::TempFolder dir("pads");
    const char* guid = "03000000626d00007462000001000000";  // a vendor and product made up for the test
    std::ofstream(dir / "gamecontrollerdb.txt")
        << "# a pad of our own\n"
        << guid << ",Morphbot Test Pad,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,platform:Linux,\n";
    fs::path before = Paths::data();
    Paths::setData(dir);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Log::setEcho(false);
    Log::clearRecorded();
    {
        Input input;
        input.poll();
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        ASSERT_NE(mapping, nullptr);
        EXPECT_NE(std::string(mapping).find("Morphbot Test Pad"), std::string::npos) << mapping;
        SDL_free(mapping);
    }
    ASSERT_FALSE(Log::recorded().empty());
    EXPECT_EQ(Log::recorded().back(), "input: 1 gamepad mappings from " + (dir / "gamecontrollerdb.txt").string());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Paths::setData(before);
}

}  // namespace
}  // namespace mb
