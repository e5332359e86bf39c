// The settings store's file, whatever its bytes: read into values, or one error (the game then
// keeps the file aside and starts with defaults).
#include "platform/store/settings_store.h"
#include "tests/fuzz/targets/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mb::fuzz::setUp(mb::fuzz::sourceContent());
    std::map<std::string, int32_t> values;
    std::string error;
    if (!mb::Prefs::readText(mb::fuzz::text(data, size), values, error) && error.empty()) __builtin_trap();
    return 0;
}
