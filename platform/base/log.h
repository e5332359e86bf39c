#pragma once
// The game's log. Each line goes to standard error (the message alone), to the log file in the
// data folder (with its time and level: "2026-12-25 09:30:12.345 info  audio: ..."), and to a
// recorder that tests, the console's `expect log` and crash reports read (the message alone).
// Lines below the level set (info unless --log-level says otherwise) go nowhere. The file is
// rotated when it reaches 1 MB: morphbot.log becomes morphbot.log.1, .1 becomes .2 and so on,
// three old files kept.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

enum class LogLevel : uint8_t { Error, Warning, Info, Debug };

// An info line.
void log(std::string_view line);
void log(LogLevel level, std::string_view line);
// An info line kept off standard error unless the run is verbose: what a service reports on
// every step (analytics) belongs in the file, not in the terminal.
void logQuietly(std::string_view line);

struct Log {
    static constexpr uintmax_t kRotateAt = 1 << 20;
    static constexpr int kOldFilesKept = 3;

    // Lines are appended to this file from now on (created if missing; rotated first when it
    // is already full). The first file opened also gets the lines written before it (up to
    // 200, with the times they were written at): the window opens before the data folder and
    // its log are known.
    static void openFile(const std::filesystem::path& file);
    static void closeFile();
    // Standard error can be silenced (the test runners do so to keep their output readable).
    static void setEcho(bool toStandardError);
    // Lines below `level` are dropped; quiet lines reach standard error too while verbose.
    static void setLevel(LogLevel level);
    static LogLevel level();
    static void setVerbose(bool verbose);
    // "error", "warning", "info", "debug"; nothing for another word.
    static std::optional<LogLevel> levelNamed(std::string_view name);
    static const char* nameOf(LogLevel level);
    // Every line written since the start or the last clear (which also forgets the lines held
    // for the first file).
    static const std::vector<std::string>& recorded();
    static void clearRecorded();
};

}  // namespace mb
