/*
 * Turns an event name into one JSON line with a UTC timestamp and appends it to the log, opening
 * the file anew for each event. A failure set in EventJournal is checked before anything is
 * written. The journal hears of the event only after the file has closed without error, so a
 * failed write is not reported to it as sent.
 */
#include "platform/kits/analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/event_journal.h"
#include "platform/core/paths.h"

namespace mb {

namespace {
// ISO 8601 in UTC with milliseconds: 2025-01-31T17:04:05.123Z
std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    // The remainder is the part within the second: 1738343045123 ms gives 123.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms));
    return text;
}
}  // namespace

std::filesystem::path Analytics::eventLog() { return Paths::data() / "events.jsonl"; }

void Analytics::logEvent(const std::string& name) {
    if (const std::string& why = EventJournal::analyticsFailure(); !why.empty()) throw AnalyticsError(why);

    // ordered_json keeps insertion order, so "time" stays ahead of "event".
    nlohmann::ordered_json line;
    line["time"] = utcNow();
    line["event"] = name;
    // A name that is not valid UTF-8 is still logged, its bad bytes replaced.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::filesystem::path file = eventLog();
    std::FILE* out = std::fopen(file.c_str(), "a");
    if (!out) throw AnalyticsError("cannot write the event log " + file.string());
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose comes first in the condition so the file is closed even after a short write; buffered
    // data that cannot be flushed shows up here.
    written = std::fclose(out) == 0 && written;
    if (!written) throw AnalyticsError("cannot write the event log " + file.string());
    EventJournal::eventSent(name);
}

}  // namespace mb
