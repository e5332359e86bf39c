#include "platform/base/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mb {

namespace {

struct LogState {
    bool echo = true;
    std::FILE* file = nullptr;
    std::vector<std::string> recorded;
};

// Built on first use and never destroyed: other files may log from their own static
// initialisers and destructors, before or after this file's globals would live.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

}  // namespace

void log(std::string_view line) {
    LogState& s = state();
    s.recorded.emplace_back(line);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed per line, so the file is complete up to the last line when the game crashes.
        std::fflush(s.file);
    }
}

void Log::openFile(const std::filesystem::path& file) {
    closeFile();
    LogState& s = state();
    s.file = std::fopen(file.c_str(), "ae");
    if (!s.file) log("log: cannot open " + file.string() + ": " + std::strerror(errno));
}

void Log::closeFile() {
    LogState& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

void Log::setEcho(bool toStandardError) { state().echo = toStandardError; }

const std::vector<std::string>& Log::recorded() { return state().recorded; }

void Log::clearRecorded() { state().recorded.clear(); }

}  // namespace mb
