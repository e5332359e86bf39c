#pragma once
// What every fuzz target shares: the engine set up once (quiet, content from the source tree),
// and the input as text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/log.h"
#include "platform/core/paths.h"

namespace mb::fuzz {

// The source tree's content/ (or FOLDER under it), from where the build was configured.
inline std::filesystem::path sourceContent(const char* folder = "content") {
    return std::filesystem::path(MB_SOURCE_DIR) / folder;
}

// Once per process: no log on standard error (the fuzzer's own output is what matters), and the
// content folder set.
inline void setUp(const std::filesystem::path& content) {
    static bool done = [&] {
        Log::setEcho(false);
        Paths::setContent(content);
        return true;
    }();
    (void)done;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace mb::fuzz
