#pragma once
// The game's log: plain text lines without levels. Each line goes to standard error,
// to the log file in the data directory, and to a recorder that tests and the console read.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

void log(std::string_view line);

struct Log {
    // Lines are appended to this file from now on (created if missing).
    static void openFile(const std::filesystem::path& file);
    static void closeFile();
    // Standard error can be silenced (the test runners do so to keep their output readable).
    static void setEcho(bool toStandardError);
    // Every line written since the start or the last clear.
    static const std::vector<std::string>& recorded();
    static void clearRecorded();
};

}  // namespace mb
