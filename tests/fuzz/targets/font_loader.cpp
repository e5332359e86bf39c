// Font files, whatever their bytes: baked, or one error naming what is wrong.
#include "platform/render/font.h"
#include "tests/fuzz/targets/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mb::Font font;
    std::string error;
    if (!font.load(std::vector<unsigned char>(data, data + size), "fuzz.ttf", error, 8) && error.empty())
        __builtin_trap();
    return 0;
}
