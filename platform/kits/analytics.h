#pragma once
// The analytics service: events by name, without parameters. Each event sent is appended to
// the event log, <data folder>/events.jsonl, one JSON object a line:
//   {"time": "2025-01-31T17:04:05.123Z", "event": "level_started_Play _MainMenu"}
// Names go out unchanged (blanks and all).
//
// A send can fail, as a real service that cannot reach its server does (the console's
// `analytics fail TEXT` makes every send fail with TEXT; a log that cannot be written fails
// too): it then throws AnalyticsError and nothing is recorded.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace mb {

struct AnalyticsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Analytics {
    // Sends the event or throws AnalyticsError.
    static void logEvent(const std::string& name);
    static std::filesystem::path eventLog();
};

}  // namespace mb
