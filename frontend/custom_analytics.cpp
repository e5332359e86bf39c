/*
 * Builds an event name from the caller's texts, sends it to Analytics and then logs what was sent.
 * The log methods give send a lambda that returns an Event, so that building and sending both
 * happen inside its try block. The overloads that take a world send the same kind of name as the
 * others, without the world in it. getConsentValue stands apart and reads the stored consent
 * through a cached copy.
 */
#include "frontend/custom_analytics.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/game.h"

using namespace mb;

namespace {

// Works on its own copy, so the caller's string is unchanged: "Level Select" gives "Level_Select".
// Characters other than spaces pass through as they are.
std::string underscored(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Builds and sends one event, then writes its trace lines. A failure anywhere on the way is
// logged instead, and the trace lines after it are skipped.
template <class Build>
void send(Build build) {
    // The build call belongs inside the try, so that an exception while the strings are put
    // together is caught like one from the sending.
    try {
        auto [name, trace] = build();
        Analytics::logEvent(name);
        // In the log and the console's record, not in the terminal: one or two lines a button.
        for (const std::string& line : trace) mb::logQuietly(line);
    } catch (const std::exception& e) {
        mb::log(std::string("Analytics: Error in Analytics: ") + e.what());
    }
}

using Trace = std::vector<std::string>;
// What a build lambda returns. send unpacks it by position, so the name must stay before the
// trace.
struct Event {
    std::string name;
    Trace trace;
};

}  // namespace

// Both texts enter the name exactly as given: "Select" and "Back" send level_started_Select_Back.
void CustomAnalytics::logLevelStarted(const std::string& level, const std::string& levelNo) {
    mb::log("level  " + level);
    // The trace line leaves out the separator the event name has after "level_started".
    send([&] {
        return Event{"level_started_" + level + "_" + levelNo,
                     {"Analytics: level_started" + level + "_" + levelNo,
                      "Analytics: logLevelStarted:" + level + ":" + levelNo}};
    });
}

// The name does not depend on the world: level "Boss Fight" with number "3" sends
// level_started_Boss_Fight_3.
void CustomAnalytics::logLevelStarted(const std::string& world, const std::string& level, const std::string& levelNo) {
    send([&] {
        std::string l = underscored(level);
        return Event{"level_started_" + l + "_" + levelNo, {"Analytics: level_started" + l + "_" + levelNo}};
    });
}

void CustomAnalytics::logLevelFailed(const std::string& level, const std::string& levelNo) {
    send([&] {
        std::string name = "level_failed_" + underscored(level) + "_" + levelNo;
        return Event{name, {"Analytics: " + name}};
    });
}

// The world appears only in the second trace line; the event name is the one the two-text overload
// builds.
void CustomAnalytics::logLevelFailed(const std::string& world, const std::string& level, const std::string& levelNo) {
    send([&] {
        std::string l = underscored(level);
        std::string name = "level_failed_" + l + "_" + levelNo;
        return Event{name, {"Analytics: " + name, "Analytics: logLevelFailed:" + world + ":" + l + ":" + levelNo}};
    });
}

void CustomAnalytics::logLevelCompleted(const std::string& level, const std::string& levelNo) {
    send([&] {
        std::string name = "level_completed_" + underscored(level) + "_" + levelNo;
        return Event{name, {"Analytics: " + name}};
    });
}

// Forwards to the two-text overload, so completions from different worlds share one event name.
void CustomAnalytics::logLevelCompleted(const std::string& world, const std::string& level,
                                        const std::string& levelNo) {
    logLevelCompleted(level, levelNo);
}

// The caller's text is the whole name, with no prefix added: "Main Menu" is sent as Main_Menu.
void CustomAnalytics::logDesignEvent(const std::string& eventName) {
    send([&] {
        std::string name = underscored(eventName);
        return Event{name, {"Analytics: " + name}};
    });
}

void CustomAnalytics::logNotificationOpened(const std::string& level) {
    mb::log("level  " + level);
    send([&] {
        std::string name = "Open_" + level;
        return Event{name, {"Analytics: " + name}};
    });
}

// A cached value of 1 or less is read again on each call, so a later change in the store is
// noticed. Once 2 or more is cached, the store is no longer asked. With nothing stored the result
// is 0.
int32_t CustomAnalytics::getConsentValue() {
    if (ConsentValue <= 1) ConsentValue = Prefs::getInt("ConsentValue", 0);
    return ConsentValue;
}

using A = CustomAnalytics;
using S = const std::string&;
// The casts choose between the overloads, since the bare address of an overloaded method does not
// say which one is meant.
MB_REGISTER(CustomAnalytics) {
    c.staticField("ConsentValue", &A::ConsentValue);
    c.staticOp("logLevelStarted", static_cast<void (*)(S, S)>(&A::logLevelStarted));
    c.staticOp("logLevelStarted", static_cast<void (*)(S, S, S)>(&A::logLevelStarted));
    c.staticOp("logLevelFailed", static_cast<void (*)(S, S)>(&A::logLevelFailed));
    c.staticOp("logLevelFailed", static_cast<void (*)(S, S, S)>(&A::logLevelFailed));
    c.staticOp("logLevelCompleted", static_cast<void (*)(S, S)>(&A::logLevelCompleted));
    c.staticOp("logLevelCompleted", static_cast<void (*)(S, S, S)>(&A::logLevelCompleted));
    c.staticOp("logDesignEvent", &A::logDesignEvent);
    c.staticOp("logNotificationOpened", &A::logNotificationOpened);
    c.staticOp("getConsentValue", &A::getConsentValue);
}
