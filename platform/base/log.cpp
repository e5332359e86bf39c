#include "platform/base/log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace mb {

namespace {

namespace fs = std::filesystem;

struct LogState {
    bool echo = true;
    bool verbose = false;
    LogLevel level = LogLevel::Info;
    std::FILE* file = nullptr;
    fs::path path;
    uintmax_t size = 0;  // of the open file
    std::vector<std::string> recorded;
    // Until the first file opens (the data folder is known only once the engine starts, after
    // the window has opened), lines are held for it, stamped when they were written.
    bool holding = true;
    std::vector<std::string> held;
};

constexpr size_t kHeldAtMost = 200;

// Built on first use and never destroyed: other files may log from their own static
// initialisers and destructors, before or after this file's globals would live.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

constexpr const char* kNames[] = {"error", "warning", "info", "debug"};

fs::path numbered(const fs::path& file, int n) {
    fs::path p = file;
    p += "." + std::to_string(n);
    return p;
}

// morphbot.log.2 becomes .3 (the oldest goes), .1 becomes .2, the file itself .1.
void rotate(const fs::path& file) {
    std::error_code ec;
    fs::remove(numbered(file, Log::kOldFilesKept), ec);
    for (int n = Log::kOldFilesKept - 1; n >= 1; --n) fs::rename(numbered(file, n), numbered(file, n + 1), ec);
    fs::rename(file, numbered(file, 1), ec);
}

void open(LogState& s) {
    std::error_code ec;
    uintmax_t size = fs::file_size(s.path, ec);
    if (!ec && size >= Log::kRotateAt) rotate(s.path), size = 0;
    s.file = std::fopen(s.path.c_str(), "ae");
    s.size = ec ? 0 : size;
}

// "2026-12-25 09:30:12.345 warning " in local time.
std::string stampOf(LogLevel level) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::snprintf(text + n, sizeof text - n, ".%03d %-7s ", ms, kNames[int(level)]);
    return text;
}

// A stamped line into the open file, rotating it first when it is full.
void writeToFile(LogState& s, std::string_view stamped) {
    if (s.size >= Log::kRotateAt) {
        std::fclose(s.file);
        s.file = nullptr;
        rotate(s.path);
        open(s);
        if (!s.file) return;
    }
    std::fwrite(stamped.data(), 1, stamped.size(), s.file);
    std::fputc('\n', s.file);
    // Flushed per line, so the file is complete up to the last line when the game crashes.
    std::fflush(s.file);
    s.size += stamped.size() + 1;
}

void write(LogLevel level, std::string_view line, bool quiet) {
    LogState& s = state();
    if (level > s.level) return;
    s.recorded.emplace_back(line);
    if (s.echo && (!quiet || s.verbose)) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file)
        writeToFile(s, stampOf(level).append(line));
    else if (s.holding && s.held.size() < kHeldAtMost)
        s.held.push_back(stampOf(level).append(line));
}

}  // namespace

void log(std::string_view line) { write(LogLevel::Info, line, false); }

void log(LogLevel level, std::string_view line) { write(level, line, false); }

void logQuietly(std::string_view line) { write(LogLevel::Info, line, true); }

void Log::openFile(const fs::path& file) {
    closeFile();
    LogState& s = state();
    s.path = file;
    open(s);
    if (!s.file) log(LogLevel::Error, "log: cannot open " + file.string() + ": " + std::strerror(errno));
    s.holding = false;
    if (s.file)
        for (const std::string& line : s.held) writeToFile(s, line);
    s.held.clear();
    s.held.shrink_to_fit();
}

void Log::closeFile() {
    LogState& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

void Log::setEcho(bool toStandardError) { state().echo = toStandardError; }

void Log::setLevel(LogLevel level) { state().level = level; }

LogLevel Log::level() { return state().level; }

void Log::setVerbose(bool verbose) { state().verbose = verbose; }

std::optional<LogLevel> Log::levelNamed(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i]) return LogLevel(i);
    return std::nullopt;
}

const char* Log::nameOf(LogLevel level) { return kNames[int(level)]; }

const std::vector<std::string>& Log::recorded() { return state().recorded; }

void Log::clearRecorded() {
    state().recorded.clear();
    state().held.clear();
}

}  // namespace mb
